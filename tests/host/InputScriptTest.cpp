#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hosts/desktop/InputScript.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

struct GoodLine {
    std::string line;
    ScriptCommand expected;  // line number 1
};

TEST(InputScript, EveryCommandParses) {
    const std::vector<GoodLine> cases = {
        {"wait 1.5", {.kind = Kind::Wait, .line = 1, .seconds = 1.5}},
        {"wait 0", {.kind = Kind::Wait, .line = 1}},
        {"tap 977 36", {.kind = Kind::Tap, .line = 1, .at = {977, 36}}},
        {"down 10.5 -3", {.kind = Kind::Down, .line = 1, .at = {10.5f, -3}}},
        {"move +4 5", {.kind = Kind::Move, .line = 1, .at = {4, 5}}},
        {"up 0 640", {.kind = Kind::Up, .line = 1, .at = {0, 640}}},
        {"drag 100 200 300 400 0.5",
         {.kind = Kind::Drag, .line = 1, .at = {100, 200}, .to = {300, 400}, .seconds = 0.5}},
        {"key back", {.kind = Kind::KeyBack, .line = 1}},
        {"key menu", {.kind = Kind::KeyMenu, .line = 1}},
        {"screenshot shots/next.png", {.kind = Kind::Screenshot, .line = 1, .text = "shots/next.png"}},
        {"dump tree.json", {.kind = Kind::Dump, .line = 1, .text = "tree.json"}},
        {"expect-log gallery: page 2 of", {.kind = Kind::ExpectLog, .line = 1, .text = "gallery: page 2 of"}},
        // Blanks around the words and a trailing comment do not count.
        {"\t tap   1   2  # the next button", {.kind = Kind::Tap, .line = 1, .at = {1, 2}}},
        {"wait 2\r", {.kind = Kind::Wait, .line = 1, .seconds = 2}},
        // expect-log takes the rest of the line as it is: '#' included.
        {"expect-log bought pack #3 ", {.kind = Kind::ExpectLog, .line = 1, .text = "bought pack #3"}},
        // A '#' inside a word does not start a comment.
        {"screenshot shot#1.png", {.kind = Kind::Screenshot, .line = 1, .text = "shot#1.png"}},
    };
    for (const GoodLine& c : cases) {
        InputScript s = parseScript(c.line, "s.txt");
        ASSERT_TRUE(s.ok()) << c.line << ": " << s.error;
        ASSERT_EQ(s.commands.size(), 1u) << c.line;
        EXPECT_EQ(s.commands[0], c.expected) << c.line;
    }
}

TEST(InputScript, CommentsAndBlankLinesAreSkippedButCounted) {
    InputScript s = parseScript(
        "# gallery walk\r\n"
        "\n"
        "   \t\n"
        "tap 977 36\n"
        "    # indented comment\n"
        "wait 1\n"
        "screenshot a.png",
        "walk.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, Kind::Tap);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[1].line, 6);
    EXPECT_EQ(s.commands[2].line, 7);
}

TEST(InputScript, AnEmptyScriptHasNoCommands) {
    for (const char* text : {"", "\n\n", "# nothing yet\n"}) {
        InputScript s = parseScript(text, "s.txt");
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_TRUE(s.commands.empty());
    }
}

struct BadScript {
    std::string text;
    std::string error;  // the whole message
};

TEST(InputScript, BadLinesNameTheirLine) {
    const std::vector<BadScript> cases = {
        {"tap 1 2\n\n# c\ntapp 3 4\n", "script.txt:4: unknown command 'tapp'"},
        {"TAP 1 2", "script.txt:1: unknown command 'TAP'"},
        {"tap 1", "script.txt:1: tap takes 2 numbers (tap X Y), got 1"},
        {"tap 1 2 3", "script.txt:1: tap takes 2 numbers (tap X Y), got 3"},
        {"wait", "script.txt:1: wait takes 1 number (wait SECONDS), got 0"},
        {"wait soon", "script.txt:1: wait: 'soon' is not a number (wait SECONDS)"},
        {"wait -1", "script.txt:1: wait needs SECONDS of 0 or more"},
        {"wait nan", "script.txt:1: wait: 'nan' is not a number (wait SECONDS)"},
        {"down 1 2#x", "script.txt:1: down: '2#x' is not a number (down X Y)"},
        {"drag 1 2 3 4", "script.txt:1: drag takes 5 numbers (drag X1 Y1 X2 Y2 SECONDS), got 4"},
        {"drag 1 2 3 4 -0.5", "script.txt:1: drag needs SECONDS of 0 or more"},
        {"key home", "script.txt:1: key takes back or menu"},
        {"key", "script.txt:1: key takes back or menu"},
        {"screenshot", "script.txt:1: screenshot takes one FILE"},
        {"screenshot my shot.png", "script.txt:1: screenshot takes one FILE (no blanks in the name)"},
        {"screenshot shot.jpg", "script.txt:1: screenshot needs a file name ending in .png, got 'shot.jpg'"},
        {"dump a.json b.json", "script.txt:1: dump takes one FILE (no blanks in the name)"},
        {"expect-log   ", "script.txt:1: expect-log needs the TEXT to look for"},
        // The first bad line is the one reported.
        {"wait 1\nwat 2\ntapp 1 1", "script.txt:2: unknown command 'wat'"},
    };
    for (const BadScript& c : cases) {
        InputScript s = parseScript(c.text, "script.txt");
        EXPECT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.error, c.error) << c.text;
        EXPECT_TRUE(s.commands.empty()) << c.text;
    }
}

TEST(InputScript, LoadReadsTheFileAndNamesItInErrors) {
    kite::testkit::TempDir dir;
    const std::string path = dir.file("walk.txt");
    std::ofstream(path) << "tap 1 2\nkey sideways\n";
    InputScript s = loadScript(path);
    EXPECT_EQ(s.error, path + ":2: key takes back or menu");

    InputScript missing = loadScript(dir.file("none.txt"));
    EXPECT_EQ(missing.error, dir.file("none.txt") + ": cannot read the script");
}

}  // namespace
}  // namespace host
