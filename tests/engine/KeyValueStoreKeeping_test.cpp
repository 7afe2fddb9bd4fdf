// Whether the store keeps what the game stages, whatever stands in its way: a disk that fails, a
// second program on the same save, companions that are no files, a move aside cut short, a damaged
// file whose rows still read.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/FailingVfs.h"
#include "tests/engine/StoreFixture.h"

namespace kite {
namespace {
using namespace store_test;
using Keeping = KeyValueStore::Keeping;
using testing_vfs::Call;

using KeyValueStoreKeeping = StoreEnv<::testing::Test>;

void saveGold(const std::string& path, int gold) {
    auto store = KeyValueStore::open(path);
    ASSERT_TRUE(store);
    store->setInt("gold", gold);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->keeping(), Keeping::kKept);
}

struct DiskFailure {
    const char* name;
    Call call;
    int code;
    Keeping atStart;  // what an open on the failing disk gives
};

void PrintTo(const DiskFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class KeyValueStoreDiskFailure : public StoreEnv<::testing::TestWithParam<DiskFailure>> {};

// A save of 50000 gold on a disk that fails: the save is shown, never a first start over it; what is
// earned meanwhile stays staged and goes in with the first commit after the disk heals.
TEST_P(KeyValueStoreDiskFailure, ShowsTheSaveAndKeepsTheWritesUntilTheDiskTakesThem) {
    saveGold(path(), 50000);
    testing_vfs::FailingVfs disk;
    disk.fail(GetParam().call, GetParam().code);
    logs_.clear();
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 50000);
    EXPECT_EQ(store->keeping(), GetParam().atStart);
    EXPECT_EQ(logged("new progress cannot be kept"), GetParam().atStart == Keeping::kReadOnly);

    store->setInt("gold", 50100);
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->keeping(), Keeping::kKept);
    store->setInt("bombs", 3);
    EXPECT_FALSE(store->flush()) << "each commit tries again, and fails while the disk does";
    EXPECT_EQ(store->getInt("gold"), 50100);

    disk.heal();
    store->setInt("lives", 4);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->keeping(), Keeping::kKept);
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 50100);
    EXPECT_EQ(store->getInt("bombs"), 3);
    EXPECT_EQ(store->getInt("lives"), 4);
    EXPECT_TRUE(asideFiles().empty()) << "a failing disk is no damage";
}

INSTANTIATE_TEST_SUITE_P(
    , KeyValueStoreDiskFailure,
    ::testing::Values(
        DiskFailure{"FullDiskForTheLogIndex", Call::kSharedIndex, SQLITE_FULL, Keeping::kReadOnly},
        DiskFailure{"LogIndexCannotGrow", Call::kSharedIndex, SQLITE_IOERR_SHMSIZE, Keeping::kReadOnly},
        DiskFailure{"LogIndexCannotBeMapped", Call::kSharedIndex, SQLITE_IOERR_SHMMAP, Keeping::kReadOnly},
        DiskFailure{"CannotOpenForWriting", Call::kOpenForWriting, SQLITE_CANTOPEN, Keeping::kReadOnly},
        DiskFailure{"NoPermissionToWrite", Call::kOpenForWriting, SQLITE_PERM, Keeping::kReadOnly},
        DiskFailure{"ReadOnlyDevice", Call::kOpenForWriting, SQLITE_READONLY, Keeping::kReadOnly},
        DiskFailure{"IoErrorOpening", Call::kOpenForWriting, SQLITE_IOERR, Keeping::kReadOnly},
        DiskFailure{"FullDiskWriting", Call::kWrite, SQLITE_FULL, Keeping::kKept},
        DiskFailure{"WriteError", Call::kWrite, SQLITE_IOERR_WRITE, Keeping::kKept},
        DiskFailure{"SyncError", Call::kSync, SQLITE_IOERR_FSYNC, Keeping::kKept}),
    [](const ::testing::TestParamInfo<DiskFailure>& info) { return info.param.name; });

// A second store on the same save, in this process or another, shows it and writes nothing; the
// owner's commits go on, and its death (even by a kill) frees the save.
TEST_F(KeyValueStoreKeeping, OneProgramOwnsTheSave) {
    saveGold(path(), 2300);
    auto owner = KeyValueStore::open(path());
    ASSERT_TRUE(owner);
    owner->setInt("gold", 2400);
    ASSERT_TRUE(owner->flush());
    logs_.clear();
    {
        auto second = KeyValueStore::open(path());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->keeping(), Keeping::kInUse);
        EXPECT_EQ(second->getInt("gold"), 2400) << "what the owner committed shows";
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(dir_.string() + " is in use by another program"), std::string::npos)
            << logs_[0];
        second->setInt("gold", 5);
        EXPECT_FALSE(second->flush());
    }
    owner->setInt("diamonds", 100);
    EXPECT_TRUE(owner->flush());
    EXPECT_EQ(owner->keeping(), Keeping::kKept);
    owner.reset();

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::open(path());
        const char state = store && store->keeping() == Keeping::kKept ? 'k' : 'x';
        if (write(ready[1], &state, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'k');
    EXPECT_EQ(KeyValueStore::open(path())->keeping(), Keeping::kInUse);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    close(ready[0]);
    close(ready[1]);
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->keeping(), Keeping::kKept) << "a killed owner leaves no lock behind";
    EXPECT_EQ(store->getInt("gold"), 2400);
    EXPECT_EQ(store->getInt("diamonds"), 100);
}

struct Obstacle {
    const char* name;
    const char* cause;  // as the log gives it
    void (*make)(const std::string& at);
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) {
    *out << obstacle.name;
}

class KeyValueStoreCompanion : public StoreEnv<::testing::TestWithParam<Obstacle>> {};

// Runs in a forked child as a user without special rights; exit codes name what went wrong, and a
// store that waits on the obstacle is stopped by the alarm.
[[noreturn]] void openPastTheObstacle(const std::string& path, const std::string& cause,
                                      const std::vector<std::string>* logs) {
    alarm(10);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    auto store = KeyValueStore::open(path);
    if (!store) _exit(11);
    if (store->getInt("gold") != 2300) _exit(12);
    if (store->keeping() != Keeping::kReadOnly) _exit(13);
    bool told = false;
    for (const std::string& line : *logs)
        told = told || line.find(path + "-wal " + cause) != std::string::npos;
    if (!told) _exit(14);
    store->setInt("gold", 2400);
    if (store->flush()) _exit(15);
    _exit(0);
}

// Whatever stands where the log should be, the save loads without it and the obstacle is left as
// it is; once it is gone, the store takes writes.
TEST_P(KeyValueStoreCompanion, ANonFileWhereTheLogGoesIsReportedAndPassedBy) {
    saveGold(path(), 2300);
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(path(), fs::perms::all);
    GetParam().make(path() + "-wal");
    logs_.clear();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) openPastTheObstacle(path(), GetParam().cause, &logs_);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see openPastTheObstacle for the code";
    EXPECT_TRUE(fs::exists(fs::symlink_status(path() + "-wal")));
    EXPECT_TRUE(asideFiles().empty());

    fs::remove_all(path() + "-wal");
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->keeping(), Keeping::kKept);
    EXPECT_EQ(store->getInt("gold"), 2300);
}

INSTANTIATE_TEST_SUITE_P(, KeyValueStoreCompanion,
                         ::testing::Values(Obstacle{"Directory", "is a directory",
                                                    [](const std::string& at) { fs::create_directory(at); }},
                                           Obstacle{"Fifo", "is a FIFO",
                                                    [](const std::string& at) {
                                                        ASSERT_EQ(mkfifo(at.c_str(), 0666), 0);
                                                    }},
                                           Obstacle{"UnreadableFile", "cannot be read: Permission denied",
                                                    [](const std::string& at) {
                                                        writeFile(at, randomBytes(4096 + 32, 9));
                                                        fs::permissions(at, fs::perms::none);
                                                    }}),
                         [](const ::testing::TestParamInfo<Obstacle>& info) { return info.param.name; });

struct Interrupted {
    const char* name;
    bool linked;  // the move went by hard links (else by renames, the database first)
};

// A kill in the middle of moving a damaged database and its log aside: the next start finishes the
// move, so the log ends beside its database, and starts a fresh store.
TEST_F(KeyValueStoreKeeping, AMoveAsideCutShortIsFinishedAtTheNextStart) {
    for (const Interrupted& c : {Interrupted{"hard links, the database's old name gone", true},
                                 Interrupted{"renames, the database moved first", false}}) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        const std::string database = randomBytes(3 * 4096, 20), wal = randomBytes(4096 + 32, 21);
        const std::string aside = path() + ".corrupt-1700000000";
        writeFile(aside, database);
        writeFile(path() + "-wal", wal);
        if (c.linked) fs::create_hard_link(path() + "-wal", aside + "-wal");
        // An earlier set, complete, must not take the log.
        writeFile(path() + ".corrupt-1600000000", "older");
        writeFile(path() + ".corrupt-1600000000-wal", "older log");
        logs_.clear();

        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->keeping(), Keeping::kKept);
        EXPECT_FALSE(readFile(path() + "-wal") == wal) << "the fresh store's log is its own";
        EXPECT_TRUE(readFile(aside) == database);
        EXPECT_TRUE(readFile(aside + "-wal") == wal);
        EXPECT_EQ(readFile(path() + ".corrupt-1600000000-wal"), "older log");
        EXPECT_EQ(asideFiles().size(), 2u) << "no third set";
        EXPECT_TRUE(logged("went after it to " + aside)) << ::testing::PrintToString(logs_);
    }
}

// A damaged store whose rows still read: those the game takes go into the fresh store, committed,
// and the line says how many.
TEST_F(KeyValueStoreKeeping, RowsOfADamagedStoreThatPassTheCheckAreKept) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("gold", 50000);
        store->setBool("level-open", true);
        store->setString("name", "ember");
        store->setInt("lives", 99);  // more than the game takes
        for (int i = 0; i < 300; ++i) store->setString("filler-" + std::to_string(i), std::string(40, 'f'));
        ASSERT_TRUE(store->flush());
    }
    // The index entry of one filler row disagrees with the row: the check fails, the rows read.
    std::string bytes = readFile(path());
    const size_t row = bytes.find("filler-7\x02");
    ASSERT_NE(row, std::string::npos);
    bytes[row + 7] = 'Z';
    writeFile(path(), bytes);
    logs_.clear();

    std::vector<std::string> asked;
    const auto keep = [&](const std::string& key, KeyValueStore::Type type, std::int64_t number) {
        asked.push_back(key);
        if (key == "lives") return type == KeyValueStore::Type::kInt && number <= 5;
        return key != "name";
    };
    auto store = KeyValueStore::open(path(), keep);
    ASSERT_TRUE(store);
    EXPECT_EQ(asked.size(), 304u);
    EXPECT_EQ(store->getInt("gold"), 50000);
    EXPECT_TRUE(store->getBool("level-open"));
    EXPECT_FALSE(store->has("name"));
    EXPECT_FALSE(store->has("lives"));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("keeps the 302 entries (2 more left out"), std::string::npos) << logs_[0];
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 50000) << "the rows kept were committed";
    EXPECT_EQ(store->typeOf("level-open"), KeyValueStore::Type::kBool);
    EXPECT_EQ(asideFiles().size(), 1u);
}

}  // namespace
}  // namespace kite
