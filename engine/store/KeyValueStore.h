#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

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

    // Opens (or creates) the database at path. A file that is not a healthy database is moved aside
    // as "<path>.corrupt-<time>" (never overwritten), logged, and a fresh store is started. A healthy
    // file that cannot be written (a read-only folder) is opened read-only, logged: what it holds
    // loads, and no flush succeeds. A healthy file only a newer SQLite writes, in a folder that takes
    // writes, is moved aside the same way and what it holds carried into the fresh store, logged.
    // Returns nullptr only if no store can be made at all.
    static std::unique_ptr<KeyValueStore> open(const std::string& path);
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
    Outcome attach();
    Outcome attachReadOnly();
    static std::unique_ptr<KeyValueStore> carryIntoFreshStore(std::unique_ptr<KeyValueStore> store);
    Outcome load();
    void close();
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
    std::function<void()> commitHook_;
};

}  // namespace kite
