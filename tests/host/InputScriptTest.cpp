/*
 * Checks how the text of an input script becomes a list of commands, and how a script is read from
 * disk. Most tests are tables: each row goes through parseScript together with a file name, and
 * the result is compared with one expected command or with the exact error message. A script is
 * taken whole or not at all, so one bad line leaves no commands, even when the lines before it
 * were good. The tests share no changing state and can run in any order; only the last one reads
 * files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hosts/desktop/ScriptFile.h"
#include "hosts/desktop/drive/InputScript.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

// One script line and the single command it must give. The command is compared as a whole, so a
// field a row doesn't name must still hold its default: a tap that also set seconds would fail.
struct GoodLine {
    std::string line;
    ScriptCommand expected;  // line number 1
};

TEST(InputScript, EveryCommandParses) {
    // A new command or key needs a row here. Numbers may carry a sign or a fraction: "down 10.5
    // -3" gives the point (10.5, -3) and "move +4 5" gives (4, 5).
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
        {"key pause", {.kind = Kind::KeyPress, .line = 1, .key = GameKey::Pause}},
        {"key bomb", {.kind = Kind::KeyPress, .line = 1, .key = GameKey::Bomb}},
        {"key-down left", {.kind = Kind::KeyDown, .line = 1, .key = GameKey::Left}},
        {"key-down right", {.kind = Kind::KeyDown, .line = 1, .key = GameKey::Right}},
        {"key-down up", {.kind = Kind::KeyDown, .line = 1, .key = GameKey::Up}},
        {"key-up down # let go", {.kind = Kind::KeyUp, .line = 1, .key = GameKey::Down}},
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
    // The two ASSERTs come first because commands[0] is read afterwards, which would be out of
    // bounds on an empty list. They also end the test at the first line that doesn't parse, so
    // later rows are not tried until it does.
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
    // No text at all, blank lines only, and a comment only: each is a valid script that does
    // nothing, not an error.
    for (const char* text : {"", "\n\n", "# nothing yet\n"}) {
        InputScript s = parseScript(text, "s.txt");
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_TRUE(s.commands.empty());
    }
}

// A script that must be refused. The message is compared in full, so rewording one in the parser
// means changing its row too.
struct BadScript {
    std::string text;
    std::string error;  // the whole message
};

// One message covers a missing, an unknown and a surplus word after key. It stands apart from the
// file and line prefix, so the test that loads a file can put its own path before it.
const std::string kKeyTakes =
    "key takes back, menu, pause or bomb (a direction is held with key-down and key-up)";

TEST(InputScript, BadLinesNameTheirLine) {
    const std::vector<BadScript> cases = {
        {"tap 1 2\n\n# c\ntapp 3 4\n", "script.txt:4: unknown command 'tapp'"},
        {"TAP 1 2", "script.txt:1: unknown command 'TAP'"},
        {"tap 1", "script.txt:1: tap takes 2 numbers (tap X Y), got 1"},
        {"tap 1 2 3", "script.txt:1: tap takes 2 numbers (tap X Y), got 3"},
        {"wait", "script.txt:1: wait takes 1 number (wait SECONDS), got 0"},
        {"wait soon", "script.txt:1: wait: 'soon' is not a number (wait SECONDS)"},
        {"down 1 2#x", "script.txt:1: down: '2#x' is not a number (down X Y)"},
        {"drag 1 2 3 4", "script.txt:1: drag takes 5 numbers (drag X1 Y1 X2 Y2 SECONDS), got 4"},
        {"key home", "script.txt:1: " + kKeyTakes},
        {"key", "script.txt:1: " + kKeyTakes},
        {"key back menu", "script.txt:1: " + kKeyTakes},
        // A direction is held, not pressed.
        {"key left", "script.txt:1: " + kKeyTakes},
        {"key-down pause", "script.txt:1: key-down takes left, right, up or down"},
        {"key-up", "script.txt:1: key-up takes left, right, up or down"},
        {"key-down Left", "script.txt:1: key-down takes left, right, up or down"},
        {"key-up left right", "script.txt:1: key-up takes left, right, up or down"},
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
        // The first and last rows begin with a good line, and its command must be dropped as well:
        // a caller never gets half a script.
        EXPECT_TRUE(s.commands.empty()) << c.text;
    }
}

// Every number has a range: a wait of 1e18 s once overflowed the frame count and never ended,
// and a coordinate of 1e300 becomes an infinite float.
TEST(InputScript, NumbersOutsideTheirRangeAreRefused) {
    // Two kinds of refusal, told apart by the message. 1e18 is a finite number outside the range;
    // nan, inf and 1e400, which is more than a double holds, are not numbers at all. NaN needs its
    // own check, since every ordered comparison with it is false and a test for "below the least
    // or above the greatest" would let it pass. The message quotes the word as written, and for a
    // drag it names the coordinate at fault, such as X2.
    const std::vector<BadScript> cases = {
        {"wait 1e18", "s.txt:1: wait needs SECONDS from 0 to 3600, got '1e18'"},
        {"wait 3600.5", "s.txt:1: wait needs SECONDS from 0 to 3600, got '3600.5'"},
        {"wait -1", "s.txt:1: wait needs SECONDS from 0 to 3600, got '-1'"},
        {"wait -0.001", "s.txt:1: wait needs SECONDS from 0 to 3600, got '-0.001'"},
        {"wait nan", "s.txt:1: wait: 'nan' is not a number (wait SECONDS)"},
        {"wait inf", "s.txt:1: wait: 'inf' is not a number (wait SECONDS)"},
        {"wait -infinity", "s.txt:1: wait: '-infinity' is not a number (wait SECONDS)"},
        {"wait 1e400", "s.txt:1: wait: '1e400' is not a number (wait SECONDS)"},
        {"drag 1 2 3 4 -0.5", "s.txt:1: drag needs SECONDS from 0 to 3600, got '-0.5'"},
        {"drag 1 2 3 4 1e9", "s.txt:1: drag needs SECONDS from 0 to 3600, got '1e9'"},
        {"tap 1e300 5", "s.txt:1: tap needs X from -10000 to 10000, got '1e300'"},
        {"tap 5 -10000.5", "s.txt:1: tap needs Y from -10000 to 10000, got '-10000.5'"},
        {"down nan 1", "s.txt:1: down: 'nan' is not a number (down X Y)"},
        {"move 1 inf", "s.txt:1: move: 'inf' is not a number (move X Y)"},
        {"up -1e6 0", "s.txt:1: up needs X from -10000 to 10000, got '-1e6'"},
        {"drag 0 0 20000 0 1", "s.txt:1: drag needs X2 from -10000 to 10000, got '20000'"},
        {"drag 0 0 0 nan 1", "s.txt:1: drag: 'nan' is not a number (drag X1 Y1 X2 Y2 SECONDS)"},
    };
    for (const BadScript& c : cases) {
        InputScript s = parseScript(c.text, "s.txt");
        EXPECT_EQ(s.error, c.error) << c.text;
    }
    // The bounds themselves are in range.
    const InputScript edges =
        parseScript("wait 3600\nwait 0\ntap -10000 10000\ndrag 0 0 10000 -10000 3600", "s.txt");
    // Stops here on a refusal, as the lines below index into the list.
    ASSERT_TRUE(edges.ok()) << edges.error;
    EXPECT_EQ(edges.commands[0].seconds, 3600);
    // The tap has X at the lower bound and Y at the upper one; the drag's end point has them the
    // other way round, so both axes meet both bounds.
    EXPECT_EQ(edges.commands[2].at, (kite::Vec2{-10000, 10000}));
    EXPECT_EQ(edges.commands[3].seconds, 3600);
}

// A script is printable text: a NUL or another control byte means a binary file or a damaged one.
TEST(InputScript, LinesThatAreNotTextAreRefused) {
    using namespace std::string_literals;
    // The s suffix matters in the rows with a NUL: it keeps the full length of the literal.
    // Without it "wait 1\0" would end at the NUL and reach the parser as a plain "wait 1", which
    // is valid. A carriage return is accepted only at the end of a line, so "tap 1\r2" is refused.
    // The last row is one long comment: the length limit holds for comments too.
    const std::vector<BadScript> cases = {
        {"tap 1 2\nwait 1\0\n"s, "s.txt:2: the line holds a NUL byte"},
        {"\0"s, "s.txt:1: the line holds a NUL byte"},
        // Even in a comment and in expect-log's free text.
        {"# note \0 here"s, "s.txt:1: the line holds a NUL byte"},
        {"expect-log menu\x1b[0m", "s.txt:1: the line holds the control character 0x1b"},
        {"wait 1\x7f", "s.txt:1: the line holds the control character 0x7f"},
        {"tap 1\r2", "s.txt:1: the line holds the control character 0x0d"},
        {"wait 1\f", "s.txt:1: the line holds the control character 0x0c"},
        {"wait 1\n" + std::string(4097, '#'), "s.txt:2: the line is longer than 4096 characters"},
    };
    for (const BadScript& c : cases) {
        InputScript s = parseScript(c.text, "s.txt");
        // PrintToString writes NUL and control bytes as escapes, so a failing row can be told from
        // the others.
        EXPECT_EQ(s.error, c.error) << ::testing::PrintToString(c.text);
        EXPECT_TRUE(s.commands.empty());
    }
    // Tabs, a CRLF ending, text beyond ASCII and a line of exactly the limit are fine.
    const std::string longest = "expect-log " + std::string(4096 - 11, 'x');
    // "expect-log " is 11 characters, so 4085 more make a line of exactly 4096. The bytes c3 and
    // a9 are negative where char is signed; a control character check that compared plain chars
    // with 0x20 would refuse them.
    const InputScript fine = parseScript("tap\t1\t2\r\nexpect-log drache \xc3\xa9\n" + longest, "s.txt");
    ASSERT_TRUE(fine.ok()) << fine.error;
    ASSERT_EQ(fine.commands.size(), 3u);
    EXPECT_EQ(fine.commands[1].text, "drache \xc3\xa9");
}

TEST(InputScript, LoadReadsTheFileAndNamesItInErrors) {
    kite::testkit::TempDir dir;
    const std::string path = dir.file("walk.txt");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before loadScript opens it.
    std::ofstream(path) << "tap 1 2\nkey sideways\n";
    InputScript s = loadScript(path);
    // The error starts with the path as it was passed in, folder included, and the line number
    // follows.
    EXPECT_EQ(s.error, path + ":2: " + kKeyTakes);

    // When the file can't be read there is no line to blame, so the message has the path and the
    // reason but no number.
    InputScript missing = loadScript(dir.file("none.txt"));
    EXPECT_EQ(missing.error, dir.file("none.txt") + ": cannot read the script: no such file");
    EXPECT_EQ(loadScript(dir.path()).error, dir.path() + ": cannot read the script: is a directory");
    // An endless device stops at the size limit instead of filling memory.
    EXPECT_EQ(loadScript("/dev/zero").error, "/dev/zero: cannot read the script: is bigger than 8 MiB");
}

}  // namespace
}  // namespace host
