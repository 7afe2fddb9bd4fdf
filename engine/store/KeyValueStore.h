#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace kite {

// The persistent key-value store: one SQLite database file. Values are typed (int, bool, string);
// a missing key reads as 0 / false / "". Writes are staged in memory and each flush() commits them
// in one transaction before it returns. Between beginBatch() and endBatch() flushes are deferred and
// endBatch() commits everything in one transaction.
class KeyValueStore {
  public:
    // Opens (or creates) the database at path. A file that is not a healthy database is moved aside
    // as "<path>.corrupt-<time>" (never overwritten), logged, and a fresh store is started.
    // Returns nullptr only if no store can be made at all (the directory is unwritable).
    static std::unique_ptr<KeyValueStore> open(const std::string& path);
    ~KeyValueStore();

    int getInt(const std::string& key) const;
    bool getBool(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool has(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Commits the staged writes. Returns false (and logs) if the commit failed; the writes stay staged.
    bool flush();
    void beginBatch();
    bool endBatch();

    const std::string& path() const { return path_; }

  private:
    using Value = std::variant<int, bool, std::string>;
    struct Outcome;
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;  // owns the connection
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    Outcome attach();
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
};

}  // namespace kite
