#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/store/FolderLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kite {

// The persistent key-value store: one SQLite database file. Values are typed (int, bool, string);
// a missing key reads as 0 / false / "". Writes are staged in memory and each flush() commits them
// in one transaction before it returns. While a Batch is alive flushes are deferred, and the
// outermost Batch commits everything in one transaction when it ends.
class KeyValueStore {
  public:
    enum class Type { kInt, kBool, kString };

    // Whether a row of a damaged store may go into the fresh one: the game's own ranges (a string's
    // number is 0). Rows of keys it does not know are for it to keep or drop too.
    using RowCheck = std::function<bool(const std::string& key, Type type, std::int64_t number)>;

    // Opens (or creates) the database at path, owned by this program alone: while another program
    // holds it, this one loads what is saved, logged, and keeps nothing (kInUse). A file that is not
    // a healthy database is moved aside as "<path>.corrupt-<time>" with its companions (never
    // overwritten), logged, and a fresh store is started with the rows that still read and pass
    // `keep`. A healthy file that cannot be written now (a read-only folder, a full disk, an I/O
    // error, a companion that is no file) is opened read-only, logged: what it holds loads, and each
    // commit tries to take writes again. A healthy file only a newer SQLite writes, in a folder that
    // takes writes, is carried into a fresh store the same way. Returns nullptr only if there is
    // nothing to read and no store can be made.
    static std::unique_ptr<KeyValueStore> open(const std::string& path, const RowCheck& keep = {});
    ~KeyValueStore();

    // Numbers keep all 64 bits they were stored with; getInt reads one that does not fit an int as 0,
    // like anything else that is not a number. Numbers and flags read as each other.
    int getInt(const std::string& key) const;
    std::int64_t getInt64(const std::string& key) const;
    bool getBool(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool has(const std::string& key) const;
    // How the value under key was stored, or nothing when the key is missing.
    std::optional<Type> typeOf(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Commits the staged writes. Returns false (and logs) if the commit failed; the writes stay
    // staged, and closing the store tries them once more.
    bool flush();
    void beginBatch();
    bool endBatch();

    // Makes every write between its construction and its end one transaction: flushes inside it are
    // deferred, nested batches join the outermost, whose end commits (a failed commit is logged).
    // A null store makes it do nothing, so callers need not check for one.
    class Batch {
      public:
        explicit Batch(KeyValueStore* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        KeyValueStore* store_;
    };

    // Whether what the game stages is being kept.
    enum class Keeping {
        kKept,           // the last commit went in (or none was needed yet)
        kReadOnly,       // the file cannot be written now; each commit tries again
        kCommitFailing,  // the last commit failed (a full disk, a lock); its writes stay staged
        kInUse,          // another program owns the save: nothing is written in this run
    };
    Keeping keeping() const;

    bool readOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }

    // Runs just before each transaction is committed; tests stop the process there.
    void setCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }

  private:
    using Value = std::variant<std::int64_t, bool, std::string>;
    struct Outcome;
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;  // owns the connection
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    using Rows = std::map<std::string, Value>;
    Outcome attach();
    Outcome attachReadOnly(bool throughTheLog);
    static std::unique_ptr<KeyValueStore> openInUse(std::unique_ptr<KeyValueStore> store);
    static std::unique_ptr<KeyValueStore> openReadOnly(std::unique_ptr<KeyValueStore> store,
                                                       const std::string& why, bool readAlready);
    Outcome startAfresh(const std::string& damage, bool readable, const RowCheck& keep);
    static std::unique_ptr<KeyValueStore> carryIntoFreshStore(std::unique_ptr<KeyValueStore> store,
                                                              const RowCheck& keep);
    struct Carried;
    Carried moveIntoFreshStore(Rows rows, const RowCheck& keep);
    Rows rowsThatStillRead();
    Outcome load();
    void close();
    bool takeWritesAgain();
    bool logWritesUnshown() const;
    void stage(const std::string& key, Value value);
    bool commit();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;        // prepared at open; preparing it also proves the table is usable
    std::map<std::string, Value> values_;   // everything committed or staged
    std::map<std::string, Value> pending_;  // staged, not yet committed
    int batchDepth_ = 0;
    bool readOnly_ = false;
    bool commitFailed_ = false;  // the last commit tried failed, so what is staged was meant to be kept
    bool inUse_ = false;         // another program owns the save
    bool logUnread_ = false;     // read-only without its write-ahead log
    std::unique_ptr<FolderLock> lock_;
    std::function<void()> commitHook_;
};

}  // namespace kite
