/*
 * Checks the answers the desktop host gives about paths it is handed: a save folder, an output
 * file, a content folder and a small file to read. A fixture builds a tree of good and bad shapes
 * in a temporary folder, and each test runs a table of paths through one check and compares the
 * cause it reports, with an empty string for a usable path. Rows that depend on permission bits
 * run under dropped user and group ids, which are restored when the guard leaves its scope. The
 * locked folders are opened again before the temporary folder goes away.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hosts/desktop/PathCheck.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Root reads and writes everything, so the permission cases run as "nobody" for their scope
// (the effective ids only, so they can be taken back).
class Unprivileged {
  public:
    Unprivileged() {
        // An ordinary user is already held to the permission bits, so there is nothing to drop or
        // to restore.
        if (::geteuid() != 0) return;
        wasRoot_ = true;
        // The group goes first: once the user id is no longer root's, the process may not be
        // allowed to change its group.
        EXPECT_EQ(::setegid(65534), 0);
        EXPECT_EQ(::seteuid(65534), 0);
    }
    ~Unprivileged() {
        if (!wasRoot_) return;
        // The reverse order, so that the group is set back with root's rights regained.
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }

  private:
    bool wasRoot_ = false;
};

// One row of a table. The unprivileged flag is set where the answer hangs on permission bits,
// which root would pass straight through.
struct Case {
    std::string path;  // under the fixture's folder
    bool unprivileged;
    std::string why;  // empty: usable
};

// A folder of the shapes the checks meet: a file, folders with and without an hd folder, locked
// ones, and a read-only folder that already holds a save.
class PathCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Other users must be able to pass through the top folder, or an unprivileged row would be
        // refused here and not at the entry it is about.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        std::ofstream(at("file")) << "x";
        fs::create_directories(at("pack/hd"));
        fs::create_directories(at("hd_is_file"));
        std::ofstream(at("hd_is_file/hd")) << "x";
        fs::create_directories(at("empty"));
        locked("locked");
        // Only the inner hd is locked; the folder around it stays open, so the cause has to name
        // hd.
        fs::create_directories(at("pack_locked_hd/hd"));
        ::chmod(at("pack_locked_hd/hd").c_str(), 0);
        fs::create_directories(at("readonly_save"));
        // Written before the folder turns read-only, as a run without root could not create it
        // afterwards.
        std::ofstream(at("readonly_save/wyrmwing.db")) << "x";
        ::chmod(at("readonly_save/wyrmwing.db").c_str(), 0444);
        ::chmod(at("readonly_save").c_str(), 0555);
        fs::create_directories(at("readonly_empty"));
        ::chmod(at("readonly_empty").c_str(), 0555);
        std::ofstream(at("secret.txt")) << "wait 1\n";
        ::chmod(at("secret.txt").c_str(), 0);
    }
    // Unlocked again so that the folder can be removed without root too.
    void TearDown() override {
        // Removing an entry needs write access to its folder, not to the file itself, so the
        // locked files can stay as they are.
        for (const char* name : {"locked", "pack_locked_hd/hd", "readonly_save", "readonly_empty"})
            ::chmod(at(name).c_str(), 0755);
    }
    std::string at(const std::string& name) const { return dir.file(name); }
    // Each case's path, under the fixture's folder, has the cause it names.
    template <class Check>
    void expectCauses(const std::vector<Case>& cases, Check check) const {
        for (const Case& c : cases) {
            // An optional lets a row take the guard or go without; either way it ends with the
            // loop pass, so the next row starts with the ids restored.
            std::optional<Unprivileged> as;
            if (c.unprivileged) as.emplace();
            EXPECT_EQ(check(at(c.path)), c.why) << c.path;
        }
    }
    // Mode 0 leaves neither listing nor passing through, so "locked/saves" fails on the way to its
    // last part.
    void locked(const std::string& name) const {
        fs::create_directories(at(name));
        ::chmod(at(name).c_str(), 0);
    }

    // Destroyed after TearDown has run, when the folders are unlocked again.
    kite::testkit::TempDir dir;
};

TEST_F(PathCheckTest, SaveDirectoriesSayWhyTheyCannotBeUsed) {
    const std::vector<Case> cases = {
        {"new/saves", false, ""},
        {"empty", false, ""},
        {"file", false, "is a file"},
        {"file/saves", false, "a part of the path is a file"},
        {"locked/saves", true, "permission denied"},
        {"readonly_empty", true, "permission denied"},
        // Its progress still loads; the store itself says it cannot keep more.
        {"readonly_save", true, ""},
    };
    for (const Case& c : cases) {
        std::string why;
        {
            // The guard covers just the check; the cause is kept outside the block and compared
            // once the ids are back.
            std::optional<Unprivileged> as;
            if (c.unprivileged) as.emplace();
            why = saveDirectoryProblem(at(c.path));
        }
        EXPECT_EQ(why, c.why) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(at("new/saves"))) << "a missing save folder is made with its parents";
}

TEST_F(PathCheckTest, OutputFilesSayWhyTheyCannotBeWritten) {
    // Made here and not in SetUp because no other test uses it. Its folder is writable, so the
    // refusal comes from the file's own mode.
    std::ofstream(at("readonly_file")) << "x";
    ::chmod(at("readonly_file").c_str(), 0444);
    const std::vector<Case> cases = {
        {"shot.png", false, ""},
        {"file", false, ""},  // written over
        {"empty", false, "is a directory"},
        {"missing/shot.png", false, "no such folder"},
        {"file/shot.png", false, "a part of the path is a file"},
        {"readonly_empty/shot.png", true, "permission denied"},
        {"readonly_file", true, "permission denied"},
        {"locked/shot.png", true, "permission denied"},
    };
    expectCauses(cases, outputFileProblem);
    // The "shot.png" row was found usable, yet no file may be left behind by asking.
    EXPECT_FALSE(fs::exists(at("shot.png"))) << "the check makes nothing";
}

TEST_F(PathCheckTest, ContentFoldersSayWhyTheyCannotBeUsed) {
    const std::vector<Case> cases = {
        {"pack", false, ""},
        {"missing", false, "no such folder"},
        {"file", false, "is a file"},
        {"file/pack", false, "a part of the path is a file"},
        {"empty", false, "has no hd folder in it"},
        {"hd_is_file", false, "its hd is a file, not a folder"},
        {"locked", true, "permission denied"},
        {"pack_locked_hd", true, "its hd folder: permission denied"},
    };
    expectCauses(cases, contentFolderProblem);
}

TEST_F(PathCheckTest, SmallFilesAreReadWholeOrSayWhyNot) {
    std::ofstream(at("walk.txt")) << "tap 1 2\n";
    const std::vector<Case> cases = {
        {"missing.txt", false, "no such file"},
        {"empty", false, "is a directory"},
        {"file/walk.txt", false, "a part of the path is a file"},
        {"secret.txt", true, "permission denied"},
    };
    for (const Case& c : cases) {
        std::optional<Unprivileged> as;
        if (c.unprivileged) as.emplace();
        // Empty for each row, so a cause can't carry over from the row before.
        std::string why;
        EXPECT_FALSE(readSmallFile(at(c.path), 100, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
    std::string why;
    // The text is 8 bytes with its newline: a limit of 8 still returns it whole, and 7 refuses it
    // rather than cutting it short.
    EXPECT_EQ(readSmallFile(at("walk.txt"), 8, why), "tap 1 2\n") << why;
    EXPECT_FALSE(readSmallFile(at("walk.txt"), 7, why)) << "one byte over the limit";
}

}  // namespace
}  // namespace host
