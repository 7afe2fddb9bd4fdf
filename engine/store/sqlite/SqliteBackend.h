#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreBackend.h"
#include "engine/store/sqlite/FolderLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kite {

// The store as one SQLite database file: WAL journal, a lock on its folder, damaged files moved
// aside, read-only when the file cannot be written (KeyValueStore::open says how each case goes).
class SqliteBackend final : public StoreBackend {
  public:
    static std::unique_ptr<KeyValueStore> open(const std::string& path, const KeyValueStore::RowCheck& keep);
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend&) = delete;  // owns the connection
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    bool commit(const StoredRows& rows, const std::function<void()>& beforeCommit) override;
    KeyValueStore::Keeping access() const override;
    const std::string& name() const override { return path_; }

  private:
    using Rows = StoredRows;
    using RowCheck = KeyValueStore::RowCheck;
    using Type = KeyValueStore::Type;
    using Backend = std::unique_ptr<SqliteBackend>;
    using Store = std::unique_ptr<KeyValueStore>;
    struct Outcome;
    struct Carried;
    explicit SqliteBackend(std::string path) : path_(std::move(path)) {}
    static Store intoStore(Backend store);
    Outcome attach();
    Outcome attachReadOnly(bool throughTheLog);
    static Store openInUse(Backend store);
    static Store openReadOnly(Backend store, const std::string& why, bool readAlready);
    Outcome startAfresh(const std::string& damage, bool readable, const RowCheck& keep);
    static Store carryIntoFreshStore(Backend store, const RowCheck& keep);
    Carried moveIntoFreshStore(Rows rows, const RowCheck& keep);
    Rows rowsThatStillRead();
    Outcome load();
    void close();
    bool takeWritesAgain(std::size_t held);
    bool logWritesUnshown() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // prepared at open; preparing it also proves the table is usable
    Rows values_;                     // what the file held, until the store takes it
    Rows unsaved_;                    // carried into a fresh file at open and not yet committed there
    bool readOnly_ = false;
    bool inUse_ = false;      // another program owns the save
    bool logUnread_ = false;  // read-only without its write-ahead log
    std::unique_ptr<FolderLock> lock_;
};

}  // namespace kite
