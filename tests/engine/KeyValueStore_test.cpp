/*
 * Drives a key-value save file through its public calls and checks what survives closing, failed
 * commits, damage, missing permissions and kills. The usual path is to stage values with the
 * setters, commit them with flush or the end of the outermost batch, close the store, then open
 * the same path again and compare. A second raw SQLite connection looks at the committed rows from
 * outside, holds locks or plants rows the setters would not write. Damage is made by editing the
 * closed file's bytes, so the order matters: flush, close, edit, clear the captured log lines,
 * reopen. Tests that need a kill or lesser rights fork a child, which answers through its exit
 * code or a pipe.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/StoreFixture.h"

namespace kite {
namespace {
namespace fs = std::filesystem;

using namespace store_test;

using KeyValueStoreTest = StoreEnv<::testing::Test>;

using Typed = std::variant<int, bool, std::string>;

// Stages a value with the setter that matches the variant's current alternative. get_if gives null
// for the other two, so one of the three calls runs, and a bool is not stored as an int on the
// way.
void set(KeyValueStore& store, const std::string& key, const Typed& value) {
    if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
    if (const bool* b = std::get_if<bool>(&value)) store.setBool(key, *b);
    if (const std::string* s = std::get_if<std::string>(&value)) store.setString(key, *s);
}

// One stored value with what the int, bool and string getters must give for it, whichever type it
// was stored as. A flag set to true, for example, reads as 1, true and an empty string.
struct TypedCase {
    std::string key;
    Typed value;
    int asInt;
    bool asBool;
    std::string asString;
};

// Numbers and flags read as each other; strings are never parsed, and numbers never printed.
const std::vector<TypedCase> kTypedCases = {
    {"int", 42, 42, true, ""},
    {"zero", 0, 0, false, ""},
    {"negative", -7, -7, true, ""},
    {"int-max", INT_MAX, INT_MAX, true, ""},
    {"int-min", INT_MIN, INT_MIN, true, ""},
    {"true", true, 1, true, ""},
    {"false", false, 0, false, ""},
    {"digits", std::string("12"), 0, false, "12"},
    {"word-true", std::string("true"), 0, false, "true"},
    {"empty-string", std::string(), 0, false, ""},
};

// Checks the whole table through the getters. It is called once while the values are only staged
// and once after a reopen, so both ways of reading must give the same answers.
void expectTyped(const KeyValueStore& store) {
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store.has(c.key));
        EXPECT_EQ(store.getInt(c.key), c.asInt);
        EXPECT_EQ(store.getBool(c.key), c.asBool);
        EXPECT_EQ(store.getString(c.key), c.asString);
    }
    // An absent key reads as 0, false and an empty string, the same as a stored zero, false or
    // empty string. Only has() tells the two apart.
    EXPECT_FALSE(store.has("absent"));
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_FALSE(store.getBool("absent"));
    EXPECT_EQ(store.getString("absent"), "");
}

TEST_F(KeyValueStoreTest, TypedValuesReadBackBeforeAndAfterReopen) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        for (const TypedCase& c : kTypedCases) set(*store, c.key, c.value);
        {
            SCOPED_TRACE("staged");
            expectTyped(*store);
        }
        // The flush must come before the scope closes the store: values still staged at that point
        // would be gone after the reopen.
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    SCOPED_TRACE("reopened");
    expectTyped(*store);
    EXPECT_TRUE(logs_.empty());
}

// Covers two kinds of overwrite: "level" and "mode" change a row that is already committed, while
// "name" is set twice before a single flush, where the later value must win.
TEST_F(KeyValueStoreTest, OverwriteKeepsTheLastValueAndType) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("level", 3);
        store->setString("mode", "story");
        ASSERT_TRUE(store->flush());
        store->setInt("level", 4);
        store->setInt("mode", 7);
        store->setString("name", "first");
        store->setString("name", "second");
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("level"), 4);
    EXPECT_EQ(store->getInt("mode"), 7);
    // The number replaced both value and type. Had the old type stayed behind, "mode" would still
    // read as text here.
    EXPECT_EQ(store->getString("mode"), "");
    EXPECT_EQ(store->getString("name"), "second");
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Keys that break careless handling: SQL fragments and parameter marks would change a
    // statement they were pasted into, "Key", "key" and "key " must stay three keys, and the
    // ten-byte text with a zero byte inside is cut to "nul" by code that stops at the first zero.
    const std::vector<std::string> texts = {
        "it's",
        "\"double\"",
        "semi;colon",
        "'); DROP TABLE kv; --",
        "' OR '1'='1",
        "x', 2, 'y') ON CONFLICT DO NOTHING; --",
        "?1 ?2 :name @p $v",
        "Key",
        "key",
        "key ",
        "",
        "Drachenflügel",
        "竜の翼",
        "🐉 breathes fire",
        std::string("nul\0inside", 10),
        std::string(100000, 'w'),
    };
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        for (size_t i = 0; i < texts.size(); ++i) {
            // The index at the end of the value shows when two keys share a row. If "Key" and
            // "key" were folded together, the first would read back with the second one's number.
            store->setString(texts[i], texts[i] + "|" + std::to_string(i));
            store->setInt("n:" + texts[i], static_cast<int>(i));
        }
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->getString(texts[i]), texts[i] + "|" + std::to_string(i));
        EXPECT_EQ(store->getInt("n:" + texts[i]), static_cast<int>(i));
    }
    EXPECT_TRUE(logs_.empty());
}

TEST_F(KeyValueStoreTest, NestedBatchCommitsOnceAtTheOutermostEnd) {
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    // A separate connection sees only committed rows, so its counts tell what is in the database,
    // where the store's own getters also show staged values.
    RawDb other(path());
    store->beginBatch();
    store->beginBatch();
    bool flushed = true;
    for (int i = 0; i < 300; ++i) {
        store->setInt("wave-" + std::to_string(i), i);
        // Inside a batch flush() answers true without committing. Ending the inner batch commits
        // nothing either, which is why the outside count is still 0 further down.
        flushed = store->flush() && flushed;
    }
    EXPECT_TRUE(flushed);
    EXPECT_TRUE(store->endBatch());
    store->setBool("boss", true);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(other.count("SELECT count(*) FROM kv"), 0);
    EXPECT_TRUE(store->getBool("boss"));

    EXPECT_TRUE(store->endBatch());
    // The 300 waves and the boss flag arrive together, 301 rows, once the second endBatch() brings
    // the nesting back to zero.
    EXPECT_EQ(other.count("SELECT count(*) FROM kv"), 301);
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("wave-299"), 299);
    EXPECT_TRUE(store->getBool("boss"));
}

TEST_F(KeyValueStoreTest, ClosingDropsWhatWasNotFlushed) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("kept", 1);
        ASSERT_TRUE(store->flush());
        store->setInt("dropped", 2);
        store->beginBatch();
        store->setInt("batched", 3);
        // True here means only that the flush was accepted for the batch. The batch is never
        // ended, so "batched" is lost at the close just like "dropped", and the loss leaves one
        // line in the log.
        EXPECT_TRUE(store->flush());
    }
    EXPECT_EQ(logs_.size(), 1u);
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("kept"), 1);
    EXPECT_FALSE(store->has("dropped"));
    EXPECT_FALSE(store->has("batched"));
}

TEST_F(KeyValueStoreTest, CreatesMissingFolders) {
    // Two folder levels are missing, and one has a space in its name, so the store has to create
    // the whole chain before it can create the file.
    const std::string nested = (dir_ / "saves" / "slot 1" / "store.db").string();
    {
        auto store = KeyValueStore::open(nested);
        ASSERT_TRUE(store);
        store->setInt("slot", 1);
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(nested);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("slot"), 1);
}

// What stands in the way is not a damaged database: it is reported and left as it is.
TEST_F(KeyValueStoreTest, NoStoreWhereNoDatabaseCanBeMade) {
    writeFile(dir_ / "file", "not a folder");
    fs::create_directory(dir_ / "folder.db");
    // Two ways a path can be unusable: its parent is a regular file, or the path itself is a
    // folder. Both must give a null store and one log line that names the path.
    for (const fs::path& path : {dir_ / "file" / "store.db", dir_ / "folder.db"}) {
        SCOPED_TRACE(path);
        logs_.clear();
        EXPECT_EQ(KeyValueStore::open(path.string()), nullptr);
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(path.string()), std::string::npos) << logs_[0];
    }
    EXPECT_EQ(readFile(dir_ / "file"), "not a folder");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder.db"));
    // Still just the file and the folder made above: the failed opens left no database, companion
    // or set-aside copy behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// A reason for a commit to fail, as two SQL statements run on a second connection: block puts the
// obstacle in place and clear takes it away again.
struct Obstacle {
    const char* name;
    const char* block;
    const char* clear;
};

// GoogleTest prints the parameter of a failing test through this function. Without it the struct
// would show up as raw bytes.
void PrintTo(const Obstacle& obstacle, std::ostream* out) {
    *out << obstacle.name;
}

class KeyValueStoreCommitFailure : public StoreEnv<::testing::TestWithParam<Obstacle>> {};

TEST_P(KeyValueStoreCommitFailure, KeepsWritesStagedUntilACommitSucceeds) {
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    store->setInt("before", 1);
    ASSERT_TRUE(store->flush());
    RawDb other(path());
    // exec() answers with an empty string on success, so this confirms that the obstacle is really
    // in place before the store tries to commit.
    ASSERT_EQ(other.exec(GetParam().block), "");

    store->setInt("coins", 10);
    store->setInt("poison", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(logs_.size(), 1u);
    store->beginBatch();
    // The flush inside the batch puts the commit off and so succeeds. endBatch() makes the real
    // attempt, meets the same obstacle and adds the second log line.
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->endBatch());
    EXPECT_EQ(logs_.size(), 2u);
    EXPECT_EQ(store->getInt("coins"), 10);
    // Only "before" is in the table. "coins" itself would be accepted, but it shares a transaction
    // with "poison", so neither may show up.
    EXPECT_EQ(other.count("SELECT count(*) FROM kv"), 1);

    // A transaction left open would keep the write lock and make both of these fail.
    ASSERT_EQ(other.exec(GetParam().clear), "");
    // Nothing is set again before this flush. It succeeds with the writes kept from the two failed
    // attempts, and the log count at the end shows that this adds no line.
    EXPECT_TRUE(store->flush());
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_EQ(store->getInt("coins"), 10);
    EXPECT_EQ(store->getInt("poison"), 1);
    EXPECT_EQ(logs_.size(), 2u);
}

// A commit refused while the store was open (a full disk) is tried once more when it closes, and
// what goes in then is whole; a store whose obstacle is still there at close drops the writes, logged.
TEST_P(KeyValueStoreCommitFailure, ClosingTriesAFailedCommitOnceMore) {
    for (const bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "obstacle cleared before close" : "obstacle still there at close");
        // Each pass starts without the database and its companions, so the rows counted at the end
        // come from this pass alone.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path() + suffix);
        logs_.clear();
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        RawDb other(path());
        ASSERT_EQ(other.exec(GetParam().block), "");
        store->setInt("coins", 10);
        store->setInt("poison", 1);
        EXPECT_FALSE(store->flush());
        store->setInt("after", 2);  // staged after the failure, with no flush of its own
        if (cleared) {
            ASSERT_EQ(other.exec(GetParam().clear), "");
        }
        // The close itself makes the last attempt. The obstacle is therefore cleared before this
        // line in the first pass and only after it in the second.
        store.reset();
        if (!cleared) {
            ASSERT_EQ(other.exec(GetParam().clear), "");
        }
        // With the obstacle gone all three writes go in, including "after", which never had a
        // flush. With it still there none does, not even those the obstacle would let through.
        EXPECT_EQ(other.count("SELECT count(*) FROM kv"), cleared ? 3 : 0);
        // Cleared: the failed flush and the notice that the writes were kept, 2 lines. Not
        // cleared: the failed flush, the failed attempt at close and the notice of the drop, 3
        // lines.
        EXPECT_EQ(logs_.size(), cleared ? 2u : 3u)
            << "the failure, then what became of the writes (the obstacle that stayed fails a second time)";
        EXPECT_NE(logs_.back().find(cleared ? "kept its staged writes" : "they are dropped"),
                  std::string::npos)
            << logs_.back();
    }
}

// The two obstacles strike at different moments. BEGIN IMMEDIATE holds the write lock while reads
// go on, so the store gets no write transaction. The trigger refuses one row after the transaction
// has begun, and since RAISE(ABORT) undoes only the current statement, the store must roll back
// the rest itself.
INSTANTIATE_TEST_SUITE_P(
    , KeyValueStoreCommitFailure,
    ::testing::Values(Obstacle{"AnotherWriterHoldsTheLock", "BEGIN IMMEDIATE", "ROLLBACK"},
                      Obstacle{"ARowIsRefusedMidTransaction",
                               "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'poison' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               "DROP TRIGGER refuse"}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return info.param.name; });

// A store of a few pages, folded back into the main file when it closes.
void writeRealStore(const std::string& path) {
    auto store = KeyValueStore::open(path);
    ASSERT_TRUE(store);
    // Entry i holds forty copies of the letter at i % 26, so entry 7 is all 'h' and entry 26
    // starts over with 'a'. The damage cases and the count of surviving rows rely on this pattern.
    for (int i = 0; i < 300; ++i)
        store->setString("entry-" + std::to_string(i), std::string(40, 'a' + i % 26));
    ASSERT_TRUE(store->flush());
}

// Builds a database through raw SQL, past the store, for files that are valid SQLite but do not
// have the store's table layout.
void createTables(const std::string& path, const std::string& sql) {
    RawDb db(path);
    ASSERT_EQ(db.exec(sql), "");
}

// One way to leave a bad file at the path. apply has to create the file as well as damage it,
// since the test starts from an empty place.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    int kept = 0;  // entries of writeRealStore that still read and go into the fresh store
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class KeyValueStoreDamaged : public StoreEnv<::testing::TestWithParam<Damage>> {};

TEST_P(KeyValueStoreDamaged, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    // The store used to write the file is already closed when apply returns, so the bytes read
    // next are the ones the coming open will find.
    GetParam().apply(path());
    // Taken before the open, which moves these files away. A companion that does not exist gets no
    // entry and is not looked for later.
    std::map<std::string, std::string> before;  // companion suffix -> bytes
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(path() + suffix)) before[suffix] = readFile(path() + suffix);
    ASSERT_TRUE(before.count(""));
    logs_.clear();

    // The clock is read on both sides of the open because the new file name carries the time in
    // seconds, and the second may change in between.
    const std::time_t start = std::time(nullptr);
    auto store = KeyValueStore::open(path());
    const std::time_t end = std::time(nullptr);
    ASSERT_TRUE(store);
    const std::vector<std::string> aside = asideFiles();
    // One set, even in the case with a log and an index beside the database: companions are not
    // counted here, and the loop below looks for them by suffix.
    ASSERT_EQ(aside.size(), 1u);
    // The text after the prefix is the time in seconds. stoll stops at the first character that is
    // not a digit, so "store.db.corrupt-1700000000" gives 1700000000.
    const std::time_t stamp = std::stoll(aside[0].substr(std::string("store.db.corrupt-").size()));
    EXPECT_GE(stamp, start);
    EXPECT_LE(stamp, end);
    // The -shm file is only SQLite's index of the log, rebuilt by whoever opens it; it just moves along.
    for (const auto& [suffix, bytes] : before) {
        if (suffix == "-shm") {
            EXPECT_TRUE(fs::exists(dir_ / (aside[0] + suffix)));
        } else {
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of raw bytes.
            // The name and suffix say which file differs.
            EXPECT_TRUE(readFile(dir_ / (aside[0] + suffix)) == bytes) << "bytes of " << aside[0] << suffix;
        }
    }
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(path()), std::string::npos) << logs_[0];
    // One line, and it says where the damaged file went however much the check found.
    EXPECT_NE(logs_[0].find("moved aside to " + (dir_ / aside[0]).string()), std::string::npos) << logs_[0];
    EXPECT_EQ(logs_[0].find('\n'), std::string::npos) << logs_[0];

    // Counts the entries that came across with their full value; a row with the right key but a
    // changed text does not count. The same number decides which of the two log wordings is
    // expected.
    int kept = 0;
    for (int i = 0; i < 300; ++i)
        kept += store->getString("entry-" + std::to_string(i)) == std::string(40, 'a' + i % 26);
    EXPECT_EQ(kept, GetParam().kept);
    EXPECT_NE(logs_[0].find(kept > 0 ? "a fresh store keeps the" : "starting a fresh store"),
              std::string::npos)
        << logs_[0];
    store->setString("fresh", "start");
    ASSERT_TRUE(store->flush());
    // The second open must find a healthy store: the new value is there, no further file is set
    // aside and the log still has its one line.
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("fresh"), "start");
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(logs_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    , KeyValueStoreDamaged,
    ::testing::Values(Damage{"EmptyFile", [](const std::string& path) { writeFile(path, ""); }},
                      Damage{"TruncatedToHalf",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 // The first half keeps a valid header, but the pages in the
                                 // second half that the header and the tree count on are gone.
                                 fs::resize_file(path, fs::file_size(path) / 2);
                             }},
                      Damage{"TruncatedInsideTheHeader",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 // An SQLite header is 100 bytes long, so 60 bytes do not even
                                 // hold a complete one.
                                 fs::resize_file(path, 60);
                             }},
                      Damage{"OverwrittenPage",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 std::string bytes = readFile(path);
                                 // With pages of 4096 bytes this replaces page 2, bytes 4096 to
                                 // 8191, and leaves the header on page 1 intact. No entry is
                                 // expected to come back.
                                 bytes.replace(4096, 4096, randomBytes(4096, 7));
                                 writeFile(path, bytes);
                             }},
                      // The cell pointers of the third page (an index page) zeroed: the check
                      // finds several faults, and every row still reads.
                      Damage{"CellPointersZeroed",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 std::string bytes = readFile(path);
                                 // SQLite counts pages from 1, so the third page starts at byte
                                 // 8192.
                                 const size_t page = 2 * 4096;
                                 // The first byte of a page gives its kind: 2 and 5 are interior
                                 // pages, whose header is 12 bytes long, while a leaf's is 8. The
                                 // cell pointers follow the header at two bytes each, so zeroing
                                 // 40 bytes wipes up to 20 of them and leaves the header alone.
                                 const bool interior = bytes[page] == 2 || bytes[page] == 5;
                                 bytes.replace(page + (interior ? 12 : 8), 40, std::string(40, '\0'));
                                 writeFile(path, bytes);
                             },
                             300},
                      Damage{"RandomBytes",
                             [](const std::string& path) { writeFile(path, randomBytes(3 * 4096, 1)); }},
                      Damage{"RandomBytesWithCompanions",
                             [](const std::string& path) {
                                 // Three files with different seeds, so a mix-up during the move
                                 // would show as wrong bytes. The log gets more than the 32 bytes
                                 // of a log header, and the index the usual 32768 bytes.
                                 writeFile(path, randomBytes(3 * 4096, 2));
                                 writeFile(path + "-wal", randomBytes(4096 + 32, 3));
                                 writeFile(path + "-shm", randomBytes(32768, 4));
                             }},
                      Damage{"ForeignDatabase",
                             [](const std::string& path) {
                                 // A sound database that belongs to something else. It has no kv
                                 // table, so it is set aside like a damaged one and its own rows
                                 // are not taken over.
                                 createTables(path,
                                              "CREATE TABLE scores(name TEXT, points INTEGER); "
                                              "INSERT INTO scores VALUES('wyrm', 100)");
                             }},
                      Damage{"TableWithoutUniqueKey",
                             [](const std::string& path) {
                                 // Without a unique key the same key could stand in several rows,
                                 // and a read could not tell which one counts.
                                 createTables(path, "CREATE TABLE kv(key TEXT, type INTEGER, value)");
                             }},
                      Damage{"TableMissingAColumn",
                             [](const std::string& path) {
                                 // Without the type column a stored 1 could be either the number
                                 // or the flag, so the rows cannot be read as entries.
                                 createTables(path, "CREATE TABLE kv(key TEXT PRIMARY KEY, value)");
                             }},
                      // One row's key changed where its index entry still has the old one: a
                      // write to either key would be lost. The other rows still read.
                      Damage{"RowDisagreesWithItsIndex",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 std::string bytes = readFile(path);
                                 // The row: the key, its type (2, a string) and its value.
                                 const size_t row = bytes.find("entry-7\x02" + std::string(40, 'h'));
                                 ASSERT_NE(row, std::string::npos);
                                 // "entry-" is six characters long, so offset 6 is the digit:
                                 // "entry-7" becomes "entry-Z" in the table while the index keeps
                                 // the old key. That entry is lost to the count, which leaves 299
                                 // of 300.
                                 bytes[row + 6] = 'Z';
                                 writeFile(path, bytes);
                             },
                             299},
                      // A header asking for a newer SQLite to write it (byte 18, the write
                      // version) on a database without tables: it opens read-only, is found to
                      // hold no store and set aside, and the fresh store must take writes.
                      Damage{"EmptyDatabaseOnlyANewerSqliteWrites",
                             [](const std::string& path) {
                                 // Setting user_version makes SQLite write a header page without
                                 // creating a table; the file would otherwise stay empty, which is
                                 // a different case.
                                 createTables(path, "PRAGMA user_version = 7");
                                 std::string bytes = readFile(path);
                                 // The known write versions are 1 for a rollback journal and 2 for
                                 // a write-ahead log. With 3 SQLite can still read the file but
                                 // refuses to write it.
                                 bytes[18] = 3;
                                 writeFile(path, bytes);
                             }},
                      // The header's schema format number (bytes 44 to 47) beyond any SQLite knows.
                      Damage{"UnknownSchemaFormat",
                             [](const std::string& path) {
                                 writeRealStore(path);
                                 std::string bytes = readFile(path);
                                 bytes.replace(44, 4, "\xdc\xdc\xdc\xdc");
                                 writeFile(path, bytes);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A save whose header asks for a newer SQLite to write it (byte 18, the write version), in a folder
// that takes writes: its progress loads, the file is set aside whole, and new progress is kept.
TEST_F(KeyValueStoreTest, ASaveOnlyANewerSqliteWritesIsCarriedIntoAFreshStore) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("gold", 2300);
        store->setBool("teach0Complete", true);
        store->setString("dragonName", "ember");
        ASSERT_TRUE(store->flush());
    }
    // Read after the store has closed, when the commits are in the main file. The changed copy is
    // also what the file set aside is compared with later.
    std::string bytes = readFile(path());
    bytes[18] = 3;
    writeFile(path(), bytes);
    logs_.clear();

    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    // The store in use is the fresh one. A store still standing on the old file could show the
    // same values but would have to be read-only.
    EXPECT_FALSE(store->readOnly());
    EXPECT_EQ(store->getInt("gold"), 2300);
    EXPECT_TRUE(store->getBool("teach0Complete"));
    EXPECT_EQ(store->getString("dragonName"), "ember");
    const std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(dir_ / aside[0]) == bytes);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("can only be written by a newer SQLite"), std::string::npos) << logs_[0];

    store->setInt("gold", 2400);
    ASSERT_TRUE(store->flush());
    store.reset();
    store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 2400);
    EXPECT_EQ(store->getString("dragonName"), "ember");
    // The flag came across as a flag. If only its number had been copied, it would still read as
    // true but report the int type.
    EXPECT_EQ(store->typeOf("teach0Complete"), KeyValueStore::Type::kBool);
    EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(KeyValueStoreTest, RepeatedDamageNeverOverwritesAnAsideFile) {
    // Files already holding the next seconds' names force the counter suffix whatever the clock does.
    std::map<std::string, std::string> expected;  // name -> bytes
    const std::time_t now = std::time(nullptr);
    // Takes the names for this second and the next two, so a set-aside during that time finds its
    // plain name occupied.
    for (std::time_t t = now; t < now + 3; ++t) {
        const std::string name = "store.db.corrupt-" + std::to_string(t);
        expected[name] = "an earlier damaged store " + name;
        writeFile(dir_ / name, expected[name]);
    }
    for (unsigned round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string bytes = randomBytes(4096, 100 + round);
        writeFile(path(), bytes);
        const std::vector<std::string> earlier = asideFiles();
        // The returned store is destroyed at the end of this statement, so the next round can
        // overwrite the file without a store holding it open.
        ASSERT_TRUE(KeyValueStore::open(path()));
        std::vector<std::string> added;
        const std::vector<std::string> after = asideFiles();
        // set_difference needs both lists sorted, which the names from asideFiles() must be. What
        // is left is the one name this round added.
        std::set_difference(after.begin(), after.end(), earlier.begin(), earlier.end(),
                            std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u);
        expected[added[0]] = bytes;
    }
    // Three files planted at the start and one from each of the two rounds make five, and the loop
    // below checks that each still has its own bytes.
    EXPECT_EQ(asideFiles().size(), expected.size());
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(readFile(dir_ / name) == bytes) << name;
    EXPECT_EQ(logs_.size(), 2u);
}

// Batch begins a batch when it is made and ends it when its scope closes. The hook counts commits,
// and the second connection confirms from outside whether rows arrived.
TEST_F(KeyValueStoreTest, ABatchIsOneTransactionAndNestedBatchesJoinIt) {
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    RawDb other(path());
    int commits = 0;
    store->setCommitHook([&] { ++commits; });
    {
        KeyValueStore::Batch outer(store.get());
        store->setInt("gold", 2300);
        EXPECT_TRUE(store->flush());
        {
            KeyValueStore::Batch inner(store.get());
            store->setInt("day", 7);
            EXPECT_TRUE(store->flush());
        }
        EXPECT_EQ(commits, 0) << "the inner batch's end commits nothing";
        EXPECT_EQ(other.count("SELECT count(*) FROM kv"), 0);
    }
    // Two writes, two flushes and two batch ends add up to one commit, made when the outer scope
    // closes.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(other.count("SELECT count(*) FROM kv"), 2);
    { KeyValueStore::Batch nothingWritten(store.get()); }
    EXPECT_EQ(commits, 1) << "an empty batch commits nothing";
    { KeyValueStore::Batch noStore(nullptr); }

    // A commit that fails at the end of a batch is logged, and its writes wait for the next flush.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    // Cleared so that the line counted below is the one from the blocked batch. A destructor has
    // no result to return, so the log is where this failure shows.
    logs_.clear();
    {
        KeyValueStore::Batch blocked(store.get());
        store->setInt("gold", 2600);
    }
    EXPECT_EQ(logs_.size(), 1u);
    ASSERT_EQ(other.exec("ROLLBACK"), "");
    EXPECT_TRUE(store->flush());
    // count() returns the number the query selects, here the gold itself. The flush wrote 2600
    // although it was never staged again after the failed commit.
    EXPECT_EQ(other.count("SELECT value FROM kv WHERE key = 'gold'"), 2600);
}

TEST_F(KeyValueStoreTest, NumbersKeepAllTheirBitsAndTheirType) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("small", -7);
        store->setBool("flag", true);
        store->setString("text", "lots");
        ASSERT_TRUE(store->flush());
    }
    {
        // Plants rows the setters would not write, after the store has closed. The second column
        // is the type, 0 for a number and 1 for a flag, and it does not fit the values 2.5 and
        // 'yes'.
        RawDb other(path());
        ASSERT_EQ(other.exec("INSERT INTO kv VALUES('huge', 0, 3900000000000), ('fraction', 0, 2.5), "
                             "('flag-text', 1, 'yes')"),
                  "");
    }
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    // What each getter must give for one row. An empty type stands for a key that is not there.
    struct Case {
        const char* key;
        std::optional<KeyValueStore::Type> type;
        std::int64_t asInt64;
        int asInt;
        std::string asString;
    } cases[] = {
        {"small", KeyValueStore::Type::kInt, -7, -7, ""},
        {"huge", KeyValueStore::Type::kInt, 3900000000000, 0, ""},
        {"flag", KeyValueStore::Type::kBool, 1, 1, ""},
        {"text", KeyValueStore::Type::kString, 0, 0, "lots"},
        // Stored as a number but not a whole one: the text shows what is there.
        {"fraction", KeyValueStore::Type::kString, 0, 0, "2.5"},
        {"flag-text", KeyValueStore::Type::kString, 0, 0, "yes"},
        {"absent", std::nullopt, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->typeOf(c.key), c.type);
        EXPECT_EQ(store->getInt64(c.key), c.asInt64);
        // The largest int is 2147483647, so 3900000000000 reads as 0 here while getInt64() returns
        // it whole.
        EXPECT_EQ(store->getInt(c.key), c.asInt) << "a number that does not fit an int is not cut to 32 bits";
        EXPECT_EQ(store->getString(c.key), c.asString);
    }
}

// What a kill leaves beside the file: a log with commits the file does not hold yet.
struct Crashed {
    std::string main, wal;
};
// Returns the database and its log as they stand in the middle of a run: the main file says 2000
// gold and the log holds a later commit of 2300. A reader who gets 2000 has therefore ignored the
// log.
Crashed crashWithCommitsInTheLog(const std::string& path) {
    {
        auto store = KeyValueStore::open(path);
        EXPECT_TRUE(store);
        store->setInt("gold", 2000);
        EXPECT_TRUE(store->flush());
    }
    // Automatic checkpoints are off, so the update stays in the log. Both files are read while
    // this connection is still open, because closing the last one would fold the log into the main
    // file and delete it.
    RawDb writer(path);
    EXPECT_EQ(writer.exec("PRAGMA wal_autocheckpoint=0; UPDATE kv SET value = 2300 WHERE key = 'gold'"), "");
    return {readFile(path), readFile(path + "-wal")};
}

TEST_F(KeyValueStoreTest, ALogLeftByAKillIsReplayedAndADamagedOneIsReported) {
    // Each case changes the log and names the gold that must load. A bad header voids the whole
    // log. Byte 156, after the 32-byte log header, the 24-byte frame header and 100 bytes of page,
    // breaks the first frame's checksum, and later frames build on it, so nothing is replayed and
    // the gold stays 2000.
    struct Case {
        const char* name;
        std::function<void(std::string& wal)> damage;
        int gold;
        bool reported;
    } cases[] = {
        {"intact", [](std::string&) {}, 2300, false},
        {"header overwritten", [](std::string& wal) { wal.replace(0, 32, randomBytes(32, 5)); }, 2000, true},
        {"first page damaged", [](std::string& wal) { wal[32 + 24 + 100] ^= 0x5a; }, 2000, true},
        {"random bytes", [](std::string& wal) { wal = randomBytes(wal.size(), 6); }, 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path() + suffix);
        Crashed crashed = crashWithCommitsInTheLog(path());
        ASSERT_GT(crashed.wal.size(), 32u);
        c.damage(crashed.wal);
        // The index beside the log must not survive from the earlier connection, so that the open
        // has to build it from the log as it now is. Removing a file that does not exist is no
        // error.
        fs::remove(path() + "-shm");
        writeFile(path(), crashed.main);
        writeFile(path() + "-wal", crashed.wal);
        logs_.clear();

        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("gold"), c.gold);
        // Looks for the line among whatever was logged, since only the report of the damaged log
        // matters here and not the number of lines.
        const bool reported = std::any_of(logs_.begin(), logs_.end(), [&](const std::string& line) {
            return line.find(path() + "-wal is damaged") != std::string::npos;
        });
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(asideFiles().empty()) << "the save itself is good";
    }
}

TEST_F(KeyValueStoreTest, AJournalOfAnInterruptedWriteIsReported) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("gold", 2000);
        ASSERT_TRUE(store->flush());
    }
    // Random bytes make no valid rollback journal, so there is nothing to roll back: the committed
    // 2000 must load, and the leftover is mentioned once.
    writeFile(path() + "-journal", randomBytes(512, 8));
    logs_.clear();
    auto store = KeyValueStore::open(path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 2000);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("-journal of an interrupted write was discarded"), std::string::npos) << logs_[0];
}

// Runs in a forked child that may not write in the folder: the save loads, flushes fail quietly.
// Exit codes name what went wrong.
[[noreturn]] void openInReadOnlyFolder(const std::string& path, const std::vector<std::string>* logs) {
    // Root ignores file permissions, so the child gives up its rights first. The group has to
    // change before the user, because after setuid() the process may no longer be allowed to
    // change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    auto store = KeyValueStore::open(path);
    if (!store) _exit(11);
    if (!store->readOnly()) _exit(12);
    if (store->getInt("gold") != 2300) _exit(13);
    // The child works on its own copy of the log lines, made by the fork, so it checks them here
    // itself; the parent never sees what was logged.
    if (logs->size() != 1 || logs->front().find("new progress cannot be kept") == std::string::npos)
        _exit(14);
    store->setInt("gold", 9999);
    if (store->flush()) _exit(15);
    if (store->getInt("gold") != 9999) _exit(16);  // the run goes on with what it has
    _exit(0);
}

TEST_F(KeyValueStoreTest, AReadOnlyFolderLoadsItsSave) {
    {
        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        store->setInt("gold", 2300);
        ASSERT_TRUE(store->flush());
    }
    const std::string before = readFile(path());
    fs::permissions(path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Reading and entering stay allowed, writing does not: without the execute bit the child could
    // not reach the file inside the folder at all.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    logs_.clear();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) openInReadOnlyFolder(path(), &logs_);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write access comes back before the checks on the exit status, because a failed ASSERT leaves
    // the test at once and the folder would stay locked.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see openInReadOnlyFolder for the code";
    EXPECT_TRUE(readFile(path()) == before) << "a read-only save is left as it was";
    EXPECT_TRUE(asideFiles().empty());
}

// The child writes and the parent checks through these two functions, so the expected text follows
// from the flush number alone and nothing has to be passed between them.
std::string entryKey(int n) {
    return "entry-" + std::to_string(n);
}
std::string entryValue(int n) {
    return "value of flush " + std::to_string(n);
}

// Runs in the forked child until it is killed: reports the counter it found, then each flush adds
// entries and reports its number.
[[noreturn]] void flushUntilKilled(const std::string& path, int report) {
    // Exit codes tell the failures apart: 2 for no store, 3 for a failed flush, 4 for a failed
    // report. The loop has no end of its own, so any normal exit means something went wrong.
    auto store = KeyValueStore::open(path);
    if (!store) _exit(2);
    const int start = store->getInt("counter");
    if (write(report, &start, sizeof start) != sizeof start) _exit(4);
    for (int n = start + 1;; ++n) {
        // Four writes belong to one flush, and two of them, "counter" and "last", overwrite
        // earlier rows. A commit that went in partly would leave them disagreeing with the new
        // entry.
        store->setInt("counter", n);
        store->setString(entryKey(n), entryValue(n));
        store->setBool("odd-" + std::to_string(n), n % 2 == 1);
        store->setString("last", std::to_string(n));
        if (!store->flush()) _exit(3);
        if (write(report, &n, sizeof n) != sizeof n) _exit(4);
    }
}

TEST_F(KeyValueStoreTest, KeepsEveryFinishedFlushWhenKilled) {
    // A fixed seed gives the same series of delays, 1 to 12 milliseconds, on each run, though
    // where a kill lands still depends on the machine.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayUs(1000, 12000);
    // The counter found after the previous kill. It carries over from round to round because the
    // rounds share one save, so later children also build on what earlier kills left.
    int durable = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            flushUntilKilled(path(), pipeEnds[1]);
        }
        // The parent has to give up its copy of the writing end. Otherwise the reading loop below
        // would wait forever after the kill instead of seeing the end of the pipe.
        close(pipeEnds[1]);
        // The delay starts once the child has opened the store, so every round kills it mid-loop.
        int start = -1;
        const bool ready = read(pipeEnds[0], &start, sizeof start) == sizeof start;
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself has an exit code and was not killed by a signal, so the
        // round stops here instead of checking a save that was never under load.
        ASSERT_TRUE(ready && WIFSIGNALED(status))
            << "the child gave up with exit code " << WEXITSTATUS(status);
        EXPECT_EQ(start, durable);
        int reported = durable;
        // Reports written before the kill stay in the pipe, so they can be read afterwards. The
        // last one is the highest flush known to have finished; with none, the number stays at the
        // previous round's.
        for (int n = 0; read(pipeEnds[0], &n, sizeof n) == sizeof n;) reported = n;
        close(pipeEnds[0]);

        auto store = KeyValueStore::open(path());
        ASSERT_TRUE(store);
        const int counter = store->getInt("counter");
        // The kill may land after a flush returned and before the child reported it.
        EXPECT_GE(counter, reported);
        // If the child reported 41 and was killed after committing 42, the save holds 42, one
        // ahead. Two ahead cannot happen, as each report is written before the next flush starts.
        EXPECT_LE(counter, reported + 1);
        // Starts at 1, not at this round's first flush, so entries from earlier rounds are checked
        // again after each further kill.
        for (int n = 1; n <= counter; ++n) {
            ASSERT_EQ(store->getString(entryKey(n)), entryValue(n)) << "flush " << n;
            ASSERT_EQ(store->getBool("odd-" + std::to_string(n)), n % 2 == 1) << "flush " << n;
        }
        // The flush that was cut off must leave no trace: its entry may not appear without the
        // counter that belongs to it.
        EXPECT_FALSE(store->has(entryKey(counter + 1)));
        // If the kill came before the first flush finished, the counter is 0 and "last" has never
        // been written, so there is nothing to compare.
        if (counter > 0) {
            EXPECT_EQ(store->getString("last"), std::to_string(counter));
        }
        durable = counter;
    }
    // With a counter stuck at 0 the loops above would check nothing and still pass, so at least
    // one flush must have got through in the twenty rounds.
    EXPECT_GT(durable, 0) << "no flush finished before a kill";
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(logs_.empty());
}

}  // namespace
}  // namespace kite
