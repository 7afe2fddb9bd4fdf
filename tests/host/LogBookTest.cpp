#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/desktop/LogBook.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The terminal shows the warnings, every line when verbose; the book keeps every line either way,
// each with its text as given.
TEST(LogBook, TheTerminalShowsWarningsAndEveryLineWhenVerbose) {
    for (bool verbose : {false, true}) {
        std::vector<std::string> shown;
        LogBook book(verbose, [&shown](std::string_view line) { shown.emplace_back(line); });
        kite::log("day = %d", 2);
        kite::warn("texture missing: %s", "a.png");
        kite::LogOnce once;
        once.log("k", "sprite sheet missing: %s", "b.plist");
        kite::refuseNull(nullptr, "Node::addChild");
        const std::vector<std::string> warnings = {"texture missing: a.png", "sprite sheet missing: b.plist",
                                                   "Node::addChild: given nothing, ignored"};
        std::vector<std::string> expected = warnings;
        if (verbose) expected.insert(expected.begin(), "day = 2");
        EXPECT_EQ(shown, expected) << "verbose " << verbose;
        EXPECT_TRUE(book.contains("day = 2")) << "verbose " << verbose;
    }
}

TEST(LogBook, TheSaveFolderLogHoldsEveryLineFromTheStartAndGrowsAcrossRuns) {
    kite::testkit::TempDir dir;
    const std::string file = dir.file(LogBook::kFileName);
    for (const char* run : {"first", "second"}) {
        LogBook book(false, [](std::string_view) {});
        kite::log("%s run: before the save folder is known", run);
        ASSERT_TRUE(book.keepIn(dir.path()));
        kite::warn("%s run: after", run);
    }
    EXPECT_EQ(readAll(file),
              "first run: before the save folder is known\nfirst run: after\n"
              "second run: before the save folder is known\nsecond run: after\n");
    LogBook book(false, [](std::string_view) {});
    EXPECT_FALSE(book.keepIn(dir.file("no/such/folder")));
}

// However long the runs, the log and the one before it hold at most twice the limit, and the
// newest lines are in the log.
TEST(LogBook, TheSaveFolderLogIsBoundedAndKeepsTheFileBefore) {
    kite::testkit::TempDir dir;
    const std::string file = dir.file(LogBook::kFileName), before = file + ".1";
    const std::string filler(999, 'x');
    const int lines = static_cast<int>(LogBook::kFileLimit / 1000) * 5 / 2;  // two and a half files
    {
        LogBook book(false, [](std::string_view) {});
        ASSERT_TRUE(book.keepIn(dir.path()));
        for (int n = 0; n < lines; ++n) kite::log("%s", filler.c_str());
        kite::log("the last line");
    }
    ASSERT_TRUE(fs::exists(before));
    EXPECT_LE(fs::file_size(file), LogBook::kFileLimit);
    EXPECT_LE(fs::file_size(before), LogBook::kFileLimit);
    EXPECT_GT(fs::file_size(before), LogBook::kFileLimit - 1000) << "a file is full before it rotates";
    const std::string last = readAll(file);
    EXPECT_EQ(last.substr(last.size() - 14), "the last line\n");
    // A run that starts on a full file rotates it before writing.
    {
        LogBook book(false, [](std::string_view) {});
        std::ofstream(file, std::ios::trunc) << std::string(LogBook::kFileLimit, 'y');
        ASSERT_TRUE(book.keepIn(dir.path()));
        kite::log("a new run");
    }
    EXPECT_EQ(readAll(file), "a new run\n");
    EXPECT_EQ(fs::file_size(before), LogBook::kFileLimit);
}

}  // namespace
}  // namespace host
