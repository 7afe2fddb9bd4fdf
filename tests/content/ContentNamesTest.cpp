// Every content name the game's code asks for must be in the manifest, so a renamed or forgotten
// picture shows up here rather than as a "missing" line in a running game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/content/ContentNames.h"
#include "tools/contentgen/Manifest.h"

namespace {

using contentnames::contentLiterals;
using contentnames::unknownNames;

// Several names are here to draw a boundary: num_x0.png has a letter where %d wants a digit,
// cj_open012.png shows that %02d takes three digits, and 1_20.png has one digit too few for %03d.
const std::vector<std::string> kNames = {
    "ui0.plist",   "enter_game.png",  "enemy3_0.png",       "enemy3_1.png",   "enemy100_0.png", "num_x0.png",
    "map_bg2.jpg", "sound/click.wav", "sound/game_bg0.wav", "cj_open012.png", "1_20.png"};

// An empty list of unknown names means that each content name in the source must be accepted.
struct Fixture {
    const char* what;
    const char* source;
    std::vector<std::string> unknown;  // what the checker must report, "LINE: literal"
};

class NameCheck : public ::testing::TestWithParam<Fixture> {};

// The lists are compared whole, so a missed name, an extra one, a wrong line number or a different
// order all fail.
TEST_P(NameCheck, ReportsExactlyTheNamesTheManifestLacks) {
    EXPECT_EQ(unknownNames(GetParam().source, kNames), GetParam().unknown) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, NameCheck,
    ::testing::Values(
        Fixture{"a listed frame", R"(addImage(this, "enter_game.png", p, a, 1, 2, false);)", {}},
        Fixture{"an unlisted frame",
                "int a;\naddImage(this, \"no_such_picture.png\");",
                {"2: no_such_picture.png"}},
        Fixture{"a listed atlas and an unlisted one",
                "load(\"ui0.plist\");\nload(\"gone.plist\");",
                {"2: gone.plist"}},
        Fixture{"an image file", R"(sprite("map_bg2.jpg"); sprite("map_bg9.jpg");)", {"1: map_bg9.jpg"}},
        Fixture{"%d matches when some name fits", R"(snprintf(b, 32, "enemy%d_0.png", k);)", {}},
        Fixture{
            "%d fails when no name fits", R"(snprintf(b, 32, "enemy%d_7.png", k);)", {"1: enemy%d_7.png"}},
        Fixture{"%d needs digits, not letters", R"(f("num_%d0.png");)", {"1: num_%d0.png"}},
        Fixture{"%02d needs two digits or more",
                R"(f("cj_open%02d.png"); f("enemy%03d_0.png"); f("1_%03d.png");)",
                {"1: 1_%03d.png"}},
        Fixture{"%s%d.png of an animation loader", R"(snprintf(n, 32, "%s%d.png", prefix, i);)", {}},
        Fixture{"sounds by bare name live under sound/",
                R"(play("click.wav"); play("boom.wav");)",
                {"1: boom.wav"}},
        Fixture{"sounds by full path",
                R"(music("sound/game_bg0.wav"); music("sound/game_bg7.wav");)",
                {"1: sound/game_bg7.wav"}},
        Fixture{"names in comments are not asked for",
                "// addImage(\"old.png\");\n/* \"older.png\"\n */ f();",
                {}},
        Fixture{"line numbers count through block comments", "/*\n\n*/ f(\"lost.png\");", {"3: lost.png"}},
        Fixture{"adjacent literals are one name",
                R"(f("enter_" "game.png"); g("enter_" "gam.png");)",
                {"1: enter_gam.png"}},
        Fixture{"escaped quotes and char literals do not derail it",
                R"(f("say \"hi\""); c = '"'; f("x.png");)",
                {"1: x.png"}},
        Fixture{"raw strings", R"src(f(R"(nope.png)"); f(u8"enter_game.png");)src", {"1: nope.png"}},
        Fixture{
            "other strings are not content names", R"(log("png"); key("gk_open%d"); f("sound/%s");)", {}}));

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the same check over the real sources and the real manifest. Unknown names are gathered from
// the whole tree before anything is asserted, so a single run lists them all.
TEST(GameSources, AskOnlyForNamesTheManifestHas) {
    std::string error;
    std::optional<contentgen::Manifest> manifest = contentgen::loadManifest(WYRMWING_MANIFEST, error);
    // This has to be fatal: the next line dereferences the optional.
    ASSERT_TRUE(manifest) << error;
    std::vector<std::string> names = manifest->allNames();

    namespace fs = std::filesystem;
    int files = 0, literals = 0;
    std::vector<std::string> unknown;
    // Iterating a directory that does not exist would throw; skipping the walk leaves the file
    // count at zero, and the assertion after it reports the path.
    if (fs::is_directory(WYRMWING_GAME_DIR)) {
        for (const auto& entry : fs::recursive_directory_iterator(WYRMWING_GAME_DIR)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc"))
                continue;
            std::string source = readFile(entry.path());
            ++files;
            // The count serves only the failure message. The scan is repeated inside
            // unknownNames(), which returns just the names that did not fit.
            literals += static_cast<int>(contentLiterals(source).size());
            // Each entry already starts with its line, so adding the relative path gives the form
            // a/b.cpp:12: gone.png.
            for (const std::string& u : unknownNames(source, names))
                unknown.push_back(fs::relative(entry.path(), WYRMWING_GAME_DIR).string() + ":" + u);
        }
    }
    // No sources means the walk looked in the wrong place, and would pass having checked nothing.
    ASSERT_GT(files, 0) << "no game sources found under " << WYRMWING_GAME_DIR;
    // Each name goes on a line of its own beneath the message.
    std::string report;
    for (const std::string& u : unknown) report += "\n  " + u;
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " of " << literals
                                 << " content names in the game are not in content/manifest.json:" << report;
}

}  // namespace
