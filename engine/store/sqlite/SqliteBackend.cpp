#include "engine/store/sqlite/SqliteBackend.h"

#include <sqlite3.h>

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/store/sqlite/StoreFiles.h"

namespace kite {
namespace fs = std::filesystem;

// Why a file cannot serve as the store: damaged files are moved aside, anything else (no permission,
// a full disk, an I/O error) leaves the file alone.
struct SqliteBackend::Outcome {
    enum Health { kHealthy, kDamaged, kUnavailable };
    Health health = kHealthy;
    std::string why;
    int code = SQLITE_OK;  // SQLite's primary result code

    static Outcome fromSqlite(sqlite3* db, int rc, const char* step) {
        const int primary = rc & 0xff;
        const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
        return {damaged ? kDamaged : kUnavailable, std::string(step) + ": " + sqlite3_errmsg(db), primary};
    }
};

namespace {

// The type column keeps int, bool and string apart even where the stored number is the same.
enum StoredType : int { kStoredInt = 0, kStoredBool = 1, kStoredString = 2 };

// The whole check, not the quick one: a key whose index entry disagrees with its row would pass
// the quick check, and every write to it would go to another row and be lost on the next start.
constexpr const char* kHealthCheck = "PRAGMA integrity_check(1)";

// The check's first finding on one line, without the name of the database it looked in: the
// verdict goes into a log line that must still name where the file was moved.
std::string firstFinding(const std::string& verdict) {
    std::string_view finding = verdict;
    constexpr std::string_view kDatabaseName = "*** in database main ***\n";
    if (finding.starts_with(kDatabaseName)) finding.remove_prefix(kDatabaseName.size());
    return std::string(finding.substr(0, finding.find('\n')));
}

// Only the game writes; a short wait covers a tool peeking at the file.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)";
// ON CONFLICT(key) only compiles against a unique key, so preparing it also checks the layout.
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string columnString(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// Runs one statement to the end; the first column of its first row goes to firstValue.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstValue) *firstValue = columnString(statement.get(), 0);
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A "file:" name for SQLite's URI parser: only the characters it reads specially are escaped.
std::string uriOf(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Reads every row it can into `rows`, stopping at the first that will not read. Returns SQLITE_DONE
// when all read.
int readRows(sqlite3* db, StoredRows& rows, int& unknown) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* row = statement.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key = columnString(row, 0);
        const int type = sqlite3_column_int(row, 1);
        // A number whose value is not a whole number (edited by hand, or by another program) is kept
        // as its text, so the game sees it is not what it wrote.
        if ((type == kStoredInt || type == kStoredBool) && sqlite3_column_type(row, 2) != SQLITE_INTEGER) {
            rows[std::move(key)] = columnString(row, 2);
            continue;
        }
        switch (type) {
            case kStoredInt:
                rows[std::move(key)] = static_cast<std::int64_t>(sqlite3_column_int64(row, 2));
                break;
            case kStoredBool:
                rows[std::move(key)] = sqlite3_column_int64(row, 2) != 0;
                break;
            case kStoredString:
                rows[std::move(key)] = columnString(row, 2);
                break;
            default:
                ++unknown;
        }
    }
    return rc;
}

// Sets the journal a store writes with.
int useTheLog(sqlite3* db, const std::string& path) {
    std::string mode;
    int rc = run(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return rc;
    if (mode != "wal")
        warn("store: %s keeps journal mode %s (no write-ahead log here)", path.c_str(), mode.c_str());
    // FULL syncs the log at every commit, so a flushed write survives power loss, not only a crash.
    return run(db, "PRAGMA synchronous=FULL");
}

// Bytes 18 and 19 of the header name the file format versions a writer and a reader must know.
bool asksForNewerSqlite(const std::string& path) {
    const std::optional<std::string> header = store_files::readHead(path, 20);
    const auto version = [&](int at) { return static_cast<unsigned char>((*header)[at]); };
    return header && header->size() == 20 && (version(18) > 2 || version(19) > 2);
}

// A companion that is no file (a directory, a FIFO, one this process cannot read) holds nothing
// SQLite could use, and SQLite would stop at it or wait on it for ever. Returns what is wrong, or "".
std::string companionProblem(const std::string& path) {
    for (const char* suffix : store_files::kCompanions)
        if (const std::string why = store_files::notAFile(path + suffix); !why.empty())
            return path + suffix + " " + why;
    return {};
}

}  // namespace

// Rows carried from a file set aside into the fresh store that replaces it.
struct SqliteBackend::Carried {
    std::optional<std::string> aside;  // where the file went; nothing if it could not be moved
    Outcome fresh;
    std::size_t kept = 0, left = 0;  // rows carried, and rows the check left out
    bool committed = false;

    std::string summary() const {
        std::string text = std::to_string(kept) + " entries";
        if (left > 0) text += " (" + std::to_string(left) + " more left out, not what the game takes)";
        return committed ? text : text + " (not yet committed)";
    }
};

// The build that links this backend opens its saves with it.
std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path, const RowCheck& keep) {
    return SqliteBackend::open(path, keep);
}

SqliteBackend::Store SqliteBackend::intoStore(Backend store) {
    Rows saved = std::move(store->values_);
    Rows unsaved = std::move(store->unsaved_);
    return std::make_unique<KeyValueStore>(std::move(store), std::move(saved), std::move(unsaved));
}

SqliteBackend::Store SqliteBackend::open(const std::string& path, const RowCheck& keep) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
        warn("store: cannot create the folder of %s: %s", path.c_str(), ec.message().c_str());
        return nullptr;
    }
    // What stands in the way of the database is not a damaged database: it is reported and left.
    if (const std::string why = store_files::notAFile(path); !why.empty()) {
        warn("store: cannot open %s: it %s", path.c_str(), why.c_str());
        return nullptr;
    }
    Backend store(new SqliteBackend(path));
    store->lock_ = std::make_unique<FolderLock>(path + "-lock");
    if (store->lock_->take() == FolderLock::State::kHeldElsewhere) return openInUse(std::move(store));
    if (const std::optional<std::string> set = store_files::finishMoveAside(path))
        warn("store: %s: what an interrupted move aside left of it went after it to %s", path.c_str(),
             set->c_str());
    if (const std::string why = companionProblem(path); !why.empty())
        return openReadOnly(std::move(store), why, false);

    // A clean close folds the log into the file and removes it: one left over is an interrupted run.
    bool walDamaged = store_files::walIsDamaged(path + "-wal");
    const std::optional<std::uintmax_t> journal = store_files::sizeOf(path + "-journal");
    const std::uintmax_t journalBytes = journal.value_or(0);
    const std::optional<std::uintmax_t> bytes = store_files::sizeOf(path);
    // A first start cut short leaves an empty file with its journal or log beside it, which SQLite
    // completes; an empty file alone is a save that lost its bytes.
    const bool emptied = bytes == 0u && !journal && !store_files::sizeOf(path + "-wal");
    Outcome outcome = emptied ? Outcome{Outcome::kDamaged, "the file is empty"} : store->attach();
    if (outcome.health == Outcome::kHealthy && sqlite3_db_readonly(store->db_, "main") == 1)
        outcome = {Outcome::kUnavailable, "the file is read-only", SQLITE_READONLY};
    // Whatever keeps the file from taking writes now (a read-only folder, a full disk, an I/O error),
    // the save it holds is shown.
    if (outcome.health == Outcome::kUnavailable && bytes > 0u) {
        const Outcome unwritable = outcome;
        store->close();
        outcome = store->attachReadOnly(true);
        if (outcome.health == Outcome::kHealthy && unwritable.code == SQLITE_READONLY &&
            asksForNewerSqlite(path) && store_files::writableBeside(path))
            return carryIntoFreshStore(std::move(store), keep);
        if (outcome.health == Outcome::kHealthy) {
            if (store->logWritesUnshown())
                warn("store: %s-wal cannot be read without writing; its latest writes are not loaded",
                     path.c_str());
            return openReadOnly(std::move(store), path + " cannot be written (" + unwritable.why + ")", true);
        }
    }
    if (outcome.health == Outcome::kDamaged) {
        outcome = store->startAfresh(outcome.why, bytes > 0u, keep);
        walDamaged = false;  // the log went aside with its file
        if (outcome.health != Outcome::kHealthy && store->readOnly_) return intoStore(std::move(store));
    }
    if (outcome.health != Outcome::kHealthy) {
        warn("store: cannot open %s: %s", path.c_str(), outcome.why.c_str());
        return nullptr;
    }
    if (journalBytes > 0 && store_files::sizeOf(path + "-journal").value_or(0) == 0)
        warn("store: %s-journal of an interrupted write was discarded; the save is as last committed",
             path.c_str());
    if (walDamaged)
        warn("store: %s-wal is damaged and was discarded; the save is as of its last checkpoint",
             path.c_str());
    return intoStore(std::move(store));
}

// Another program owns the save: this one shows what is committed and writes nothing.
SqliteBackend::Store SqliteBackend::openInUse(Backend store) {
    store->inUse_ = true;
    const Outcome read = store->attachReadOnly(companionProblem(store->path_).empty());
    const std::string folder = fs::path(store->path_).parent_path().string();
    if (read.health == Outcome::kHealthy) {
        warn("store: the save in %s is in use by another program; this one shows it and keeps nothing",
             folder.c_str());
    } else {
        store->values_.clear();
        warn(
            "store: the save in %s is in use by another program, and cannot be read (%s); this one keeps "
            "nothing",
            folder.c_str(), read.why.c_str());
    }
    return intoStore(std::move(store));
}

// The save loads and each commit tries to take writes again.
SqliteBackend::Store SqliteBackend::openReadOnly(Backend store, const std::string& why, bool readAlready) {
    if (!readAlready) {
        if (const Outcome read = store->attachReadOnly(false); read.health != Outcome::kHealthy) {
            warn("store: cannot open %s (%s): %s", store->path_.c_str(), why.c_str(), read.why.c_str());
            return nullptr;
        }
    }
    warn("store: %s; the saved progress loads, new progress cannot be kept until it can be written",
         why.c_str());
    return intoStore(std::move(store));
}

SqliteBackend::Rows SqliteBackend::rowsThatStillRead() {
    Rows rows;
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        close();
        const std::string uri = uriOf(path_, query);
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            continue;
        Rows read;
        int unknown = 0;
        const int rc = readRows(db_, read, unknown);
        if (read.size() > rows.size()) rows = std::move(read);
        if (rc == SQLITE_DONE) break;
    }
    close();
    return rows;
}

SqliteBackend::Carried SqliteBackend::moveIntoFreshStore(Rows rows, const RowCheck& keep) {
    Carried carried;
    for (auto it = rows.begin(); it != rows.end();) {
        const StoredValue& value = it->second;
        Type type = Type::kString;
        std::int64_t number = 0;
        if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            type = Type::kInt;
            number = *i;
        } else if (const bool* b = std::get_if<bool>(&value)) {
            type = Type::kBool;
            number = *b ? 1 : 0;
        }
        if (!keep || keep(it->first, type, number)) {
            ++it;
        } else {
            it = rows.erase(it);
            ++carried.left;
        }
    }
    carried.kept = rows.size();
    close();
    carried.aside = store_files::moveAside(path_);
    if (!carried.aside) {
        // The damaged file stays where it is: what still read of it is shown, and nothing is written.
        values_ = std::move(rows);
        readOnly_ = true;
        carried.fresh = {Outcome::kUnavailable, "the damaged file cannot be moved aside"};
        return carried;
    }
    carried.fresh = attach();
    if (carried.fresh.health != Outcome::kHealthy) return carried;
    values_ = rows;
    carried.committed = rows.empty() || commit(rows, nullptr);
    if (!carried.committed) unsaved_ = std::move(rows);
    return carried;
}

// The file is damaged: it goes aside with its companions and a fresh store starts with the rows that
// still read and pass the game's check.
SqliteBackend::Outcome SqliteBackend::startAfresh(const std::string& damage, bool readable,
                                                  const RowCheck& keep) {
    Rows rows = readable ? rowsThatStillRead() : Rows{};
    const Carried carried = moveIntoFreshStore(std::move(rows), keep);
    if (!carried.aside || carried.fresh.health != Outcome::kHealthy) return carried.fresh;
    if (carried.kept == 0 && carried.left == 0) {
        warn("store: %s is damaged (%s), moved aside to %s; starting a fresh store", path_.c_str(),
             damage.c_str(), carried.aside->c_str());
    } else {
        warn("store: %s is damaged (%s), moved aside to %s; a fresh store keeps the %s that still read",
             path_.c_str(), damage.c_str(), carried.aside->c_str(), carried.summary().c_str());
    }
    return carried.fresh;
}

// The folder and the file take writes, yet SQLite will not write the file: its header asks for a
// newer SQLite. What it holds is carried into a fresh store and the file is set aside, so the
// progress loads and new progress is kept.
SqliteBackend::Store SqliteBackend::carryIntoFreshStore(Backend store, const RowCheck& keep) {
    const std::string& path = store->path_;
    const Carried carried = store->moveIntoFreshStore(std::move(store->values_), keep);
    if (!carried.aside)
        return openReadOnly(std::move(store),
                            path + " can only be written by a newer SQLite and cannot be moved aside", true);
    if (carried.fresh.health != Outcome::kHealthy) {
        warn("store: cannot open %s: %s", path.c_str(), carried.fresh.why.c_str());
        return nullptr;
    }
    warn(
        "store: %s can only be written by a newer SQLite; moved aside to %s, its %s carried into a fresh "
        "store",
        path.c_str(), carried.aside->c_str(), carried.summary().c_str());
    return intoStore(std::move(store));
}

SqliteBackend::Outcome SqliteBackend::attachReadOnly(bool throughTheLog) {
    values_.clear();
    readOnly_ = true;
    // Without write access SQLite cannot make the shared index a log needs; "immutable" reads the
    // file alone, which is all a read-only folder can hold safely, and never opens a companion.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        logUnread_ = query[std::strlen("mode=ro")] != '\0';
        if (!throughTheLog && !logUnread_) continue;
        close();
        const std::string uri = uriOf(path_, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) continue;
        std::string verdict;
        if ((rc = run(db_, kHealthCheck, &verdict)) != SQLITE_OK) continue;
        if (verdict != "ok") return {Outcome::kDamaged, "check: " + firstFinding(verdict)};
        return load();
    }
    return Outcome::fromSqlite(db_, sqlite3_errcode(db_), "read-only open");
}

SqliteBackend::Outcome SqliteBackend::attach() {
    values_.clear();
    readOnly_ = false;  // a fresh store after a read-only look at a damaged file takes writes again
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "open");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file proves healthy, closing must not fold its journal into it: a damaged file is
    // moved aside with exactly the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string verdict;
    if ((rc = run(db_, kHealthCheck, &verdict)) != SQLITE_OK) {
        Outcome failed = Outcome::fromSqlite(db_, rc, "check");
        // A header naming a layout SQLite does not know ("unsupported file format") fails the
        // first read with a plain error, and a length in the file beyond any allocation with "out
        // of memory" or "too big" (a real shortage ends the process long before a small file is
        // read): no program can read such a file, so it is damaged too.
        if (failed.code == SQLITE_ERROR || failed.code == SQLITE_NOMEM || failed.code == SQLITE_TOOBIG)
            failed.health = Outcome::kDamaged;
        return failed;
    }
    if (verdict != "ok") return {Outcome::kDamaged, "check: " + firstFinding(verdict)};
    std::string objects;
    if ((rc = run(db_, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK)
        return Outcome::fromSqlite(db_, rc, "schema");
    // An empty database is what a crash right after creating the store leaves; anything else must
    // already hold our table, checked before the journal mode below rewrites the file header.
    const bool fresh = objects == "0";
    if (!fresh) {
        if (Outcome loaded = load(); loaded.health != Outcome::kHealthy) return loaded;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if ((rc = useTheLog(db_, path_)) != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "journal");
    if (fresh) {
        if ((rc = run(db_, kCreateTable)) != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "create");
        return load();
    }
    return {};
}

// Shown without its write-ahead log while that log holds writes: what this run writes would go over
// commits it never showed, so it keeps them staged until the next start reads the log.
bool SqliteBackend::logWritesUnshown() const {
    return logUnread_ && store_files::sizeOf(path_ + "-wal").value_or(0) > store_files::kWalHeaderBytes;
}

// A store opened read-only because it could not be written tries again before each commit: the disk
// may have room again, the folder may take writes. It takes a healthy file only, and keeps what the
// run holds.
bool SqliteBackend::takeWritesAgain(std::size_t held) {
    // The cheap test first: every commit of a read-only run asks.
    if (inUse_ || !store_files::writableBeside(path_) || lock_->take() != FolderLock::State::kOwned ||
        !companionProblem(path_).empty() || logWritesUnshown())
        return false;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string verdict;
    const bool taken = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                       sqlite3_busy_timeout(db, kBusyTimeoutMs) == SQLITE_OK &&
                       sqlite3_db_readonly(db, "main") == 0 && run(db, kHealthCheck, &verdict) == SQLITE_OK &&
                       verdict == "ok" && useTheLog(db, path_) == SQLITE_OK &&
                       sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) == SQLITE_OK;
    if (!taken) {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
        return false;
    }
    close();
    db_ = db;
    upsert_ = upsert;
    readOnly_ = false;
    logUnread_ = false;
    warn("store: %s takes writes again; the %zu writes held back go in now", path_.c_str(), held);
    return true;
}

SqliteBackend::Outcome SqliteBackend::load() {
    int rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) {
        int unknown = 0;
        rc = readRows(db_, values_, unknown);
        // A newer game may store types this one does not know; they are left in the file untouched.
        if (unknown > 0) warn("store: %s: ignored %d entries of an unknown type", path_.c_str(), unknown);
        if (rc == SQLITE_DONE) return {};
    }
    if ((rc & 0xff) == SQLITE_ERROR)
        return {Outcome::kDamaged, std::string("layout: ") + sqlite3_errmsg(db_)};
    return Outcome::fromSqlite(db_, rc, "load");
}

void SqliteBackend::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    [[maybe_unused]] const int rc = sqlite3_close(db_);
    assert(rc == SQLITE_OK && "a statement outlived the store");
    db_ = nullptr;
}

SqliteBackend::~SqliteBackend() {
    close();
}

KeyValueStore::Keeping SqliteBackend::access() const {
    if (inUse_) return KeyValueStore::Keeping::kInUse;
    return readOnly_ ? KeyValueStore::Keeping::kReadOnly : KeyValueStore::Keeping::kKept;
}

bool SqliteBackend::commit(const StoredRows& rows, const std::function<void()>& beforeCommit) {
    // Said once, when the store was opened.
    if (readOnly_ && !takeWritesAgain(rows.size())) return false;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
        const std::string& key = it->first;
        const StoredValue& value = it->second;
        rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, *i);
        } else if (const bool* b = std::get_if<bool>(&value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredBool);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, *b ? 1 : 0);
        } else {
            const std::string& s = std::get<std::string>(value);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStoredString);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (rc == SQLITE_OK && (rc = sqlite3_step(upsert_)) == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (rc == SQLITE_OK && beforeCommit) beforeCommit();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    const std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    warn("store: committing %zu writes to %s failed, they stay staged: %s", rows.size(), path_.c_str(),
         why.c_str());
    return false;
}

}  // namespace kite
