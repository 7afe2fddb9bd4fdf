#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/base/Log.h"

namespace kite {
namespace fs = std::filesystem;

// Why a file cannot serve as the store: damaged files are moved aside, anything else (no permission,
// a directory in the way, locked by another process) leaves the file alone.
struct KeyValueStore::Outcome {
    enum Health { kHealthy, kDamaged, kUnavailable };
    Health health = kHealthy;
    std::string why;
    int code = SQLITE_OK;  // SQLite's primary result code

    static Outcome fromSqlite(sqlite3* db, int rc, const char* step) {
        const int primary = rc & 0xff;
        const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
        return {damaged ? kDamaged : kUnavailable, std::string(step) + ": " + sqlite3_errmsg(db), primary};
    }
    // The file is there but this process may not write next to it.
    bool cannotWrite() const {
        return health == kUnavailable &&
               (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM);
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

// Moves `from` to `to` without ever replacing an existing file: link() refuses an existing name
// atomically; on file systems without hard links a checked rename stands in. Returns an errno.
int moveNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    std::error_code ec;
    if (fs::exists(to, ec)) return EEXIST;
    fs::rename(from, to, ec);
    return ec.value();
}

// SQLite keeps a database's recent commits and its shared index next to it under these suffixes.
constexpr const char* kFileSuffixes[] = {"", "-wal", "-shm"};

// A write-ahead log holds a 32-byte header before its first page.
constexpr std::uintmax_t kWalHeaderBytes = 32;

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// SQLite ignores a write-ahead log whose header or first page fails its checksum, without a word.
// This reads the log the same way, so a damaged one can be reported; commits that a kill left
// unfinished at its end are not damage.
bool walIsDamaged(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() <= kWalHeaderBytes) return false;  // no page was ever logged
    const auto word = [&](std::size_t at, bool bigEndian) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    const std::uint32_t magic = word(0, true);
    if (magic != 0x377f0682 && magic != 0x377f0683) return true;
    const bool bigEndian = magic & 1;
    std::uint32_t sum[2] = {0, 0};
    const auto add = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += 8) {
            sum[0] += word(at, bigEndian) + sum[1];
            sum[1] += word(at + 4, bigEndian) + sum[0];
        }
    };
    add(0, 24);
    if (sum[0] != word(24, true) || sum[1] != word(28, true)) return true;
    std::uint32_t pageSize = word(8, true);
    if (pageSize == 1) pageSize = 65536;  // the one size that does not fit 16 bits
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return true;
    constexpr std::size_t kFrameHeader = 24;
    if (bytes.size() < kWalHeaderBytes + kFrameHeader + pageSize) return false;  // a torn first write
    const std::size_t frame = kWalHeaderBytes;
    if (word(frame + 8, true) != word(16, true) || word(frame + 12, true) != word(20, true)) return true;
    add(frame, frame + 8);
    add(frame + kFrameHeader, frame + kFrameHeader + pageSize);
    return sum[0] != word(frame + 16, true) || sum[1] != word(frame + 20, true);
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

// Whether this process may write the file and make files next to it.
bool writableBeside(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// Moves the database and its companions to "<path>.corrupt-<unix time>[.<n>]", the first name of
// which no file exists yet. Returns that name, or nothing (logged) if the files cannot be moved.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string stamp = path + ".corrupt-" + std::to_string(std::time(nullptr));
    const auto taken = [](const std::string& name) {
        std::error_code ec;
        for (const char* suffix : kFileSuffixes)
            if (fs::exists(name + suffix, ec)) return true;
        return false;
    };
    std::string aside = stamp;
    for (int n = 1; taken(aside); ++n) aside = stamp + "." + std::to_string(n);
    for (const char* suffix : kFileSuffixes) {
        std::error_code ec;
        if (!fs::exists(path + suffix, ec)) continue;
        if (const int error = moveNoReplace(path + suffix, aside + suffix)) {
            log("store: cannot move damaged %s%s aside: %s", path.c_str(), suffix, std::strerror(error));
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
        log("store: cannot create the folder of %s: %s", path.c_str(), ec.message().c_str());
        return nullptr;
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->path_ = path;
    // A clean close folds the log into the file and removes it: one left over is an interrupted run.
    const std::uintmax_t walBytes = sizeOf(path + "-wal");
    bool walDamaged = walIsDamaged(path + "-wal");
    const std::uintmax_t journalBytes = sizeOf(path + "-journal");
    Outcome outcome = store->attach();
    if (outcome.health == Outcome::kHealthy && sqlite3_db_readonly(store->db_, "main") == 1)
        outcome = {Outcome::kUnavailable, "the file is read-only", SQLITE_READONLY};
    if (outcome.cannotWrite() && sizeOf(path) > 0) {
        const std::string whyNotWritable = outcome.why;
        store->close();
        outcome = store->attachReadOnly();
        if (outcome.health == Outcome::kHealthy && writableBeside(path))
            return carryIntoFreshStore(std::move(store));
        if (outcome.health == Outcome::kHealthy) {
            log("store: %s cannot be written here (%s); the saved progress loads, new progress cannot be "
                "kept",
                path.c_str(), whyNotWritable.c_str());
            if (walBytes > kWalHeaderBytes)
                log("store: %s-wal cannot be read without writing; its latest writes are not loaded",
                    path.c_str());
            return store;
        }
    }
    if (outcome.health == Outcome::kDamaged) {
        store->close();
        const std::optional<std::string> aside = moveAside(path);
        if (!aside) return nullptr;
        walDamaged = false;  // the log went aside with its file
        log("store: %s is damaged (%s), moved aside to %s; starting a fresh store", path.c_str(),
            outcome.why.c_str(), aside->c_str());
        outcome = store->attach();
    }
    if (outcome.health != Outcome::kHealthy) {
        log("store: cannot open %s: %s", path.c_str(), outcome.why.c_str());
        return nullptr;
    }
    if (journalBytes > 0 && sizeOf(path + "-journal") == 0)
        log("store: %s-journal of an interrupted write was discarded; the save is as last committed",
            path.c_str());
    if (walDamaged)
        log("store: %s-wal is damaged and was discarded; the save is as of its last checkpoint",
            path.c_str());
    return store;
}

// The folder and the file take writes, yet SQLite will not write the file: its header asks for a
// newer SQLite. What it holds is carried into a fresh store and the file is set aside, so the
// progress loads and new progress is kept.
std::unique_ptr<KeyValueStore> KeyValueStore::carryIntoFreshStore(std::unique_ptr<KeyValueStore> store) {
    const std::string& path = store->path_;
    std::map<std::string, Value> saved = std::move(store->values_);
    store->close();
    const std::optional<std::string> aside = moveAside(path);
    if (!aside) return nullptr;
    if (const Outcome fresh = store->attach(); fresh.health != Outcome::kHealthy) {
        log("store: cannot open %s: %s", path.c_str(), fresh.why.c_str());
        return nullptr;
    }
    store->values_ = saved;
    store->pending_ = std::move(saved);
    const bool kept = store->commit();
    log("store: %s can only be written by a newer SQLite; moved aside to %s, its %zu entries carried into a "
        "fresh store%s",
        path.c_str(), aside->c_str(), store->values_.size(), kept ? "" : " (not yet committed)");
    return store;
}

KeyValueStore::Outcome KeyValueStore::attachReadOnly() {
    values_.clear();
    readOnly_ = true;
    // Without write access SQLite cannot make the shared index a log needs; "immutable" reads the
    // file alone, which is all a read-only folder can hold safely.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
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

KeyValueStore::Outcome KeyValueStore::attach() {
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
    // An empty file is what a crash right after creating the store leaves; anything else must
    // already hold our table, checked before the journal mode below rewrites the file header.
    const bool fresh = objects == "0";
    if (!fresh) {
        if (Outcome loaded = load(); loaded.health != Outcome::kHealthy) return loaded;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode;
    if ((rc = run(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return Outcome::fromSqlite(db_, rc, "journal");
    if (mode != "wal")
        log("store: %s keeps journal mode %s (no write-ahead log here)", path_.c_str(), mode.c_str());
    // FULL syncs the log at every commit, so a flushed write survives power loss, not only a crash.
    if ((rc = run(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "sync");
    if (fresh) {
        if ((rc = run(db_, kCreateTable)) != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "create");
        return load();
    }
    return {};
}

KeyValueStore::Outcome KeyValueStore::load() {
    int rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    sqlite3_stmt* raw = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &raw, nullptr);
    const Statement rows(raw);
    if ((rc & 0xff) == SQLITE_ERROR)
        return {Outcome::kDamaged, std::string("layout: ") + sqlite3_errmsg(db_)};
    if (rc != SQLITE_OK) return Outcome::fromSqlite(db_, rc, "layout");

    int unknown = 0;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = columnString(rows.get(), 0);
        const int type = sqlite3_column_int(rows.get(), 1);
        // A number whose value is not a whole number (edited by hand, or by another program) is kept
        // as its text, so the game sees it is not what it wrote.
        if ((type == kStoredInt || type == kStoredBool) &&
            sqlite3_column_type(rows.get(), 2) != SQLITE_INTEGER) {
            values_[std::move(key)] = columnString(rows.get(), 2);
            continue;
        }
        switch (type) {
            case kStoredInt:
                values_[std::move(key)] = static_cast<std::int64_t>(sqlite3_column_int64(rows.get(), 2));
                break;
            case kStoredBool:
                values_[std::move(key)] = sqlite3_column_int64(rows.get(), 2) != 0;
                break;
            case kStoredString:
                values_[std::move(key)] = columnString(rows.get(), 2);
                break;
            default:
                ++unknown;
        }
    }
    if (rc != SQLITE_DONE) return Outcome::fromSqlite(db_, rc, "load");
    // A newer game may store types this one does not know; they are left in the file untouched.
    if (unknown > 0) log("store: %s: ignored %d entries of an unknown type", path_.c_str(), unknown);
    return {};
}

void KeyValueStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    [[maybe_unused]] const int rc = sqlite3_close(db_);
    assert(rc == SQLITE_OK && "a statement outlived the store");
    db_ = nullptr;
}

KeyValueStore::~KeyValueStore() {
    // Like a crash, closing keeps only what was flushed; the game flushes every write it means to keep.
    // Writes whose commit was asked for and failed (a full disk, a lock held elsewhere) get one more
    // try: what was paid for while the disk was full is kept if room was made since.
    if (commitFailed_ && !pending_.empty() && commit()) {
        log("store: %s kept its staged writes at close, after an earlier commit failed", path_.c_str());
    } else if (!pending_.empty()) {
        log("store: %s closed with %zu unflushed writes; they are dropped", path_.c_str(), pending_.size());
    }
    close();
}

int KeyValueStore::getInt(const std::string& key) const {
    const std::int64_t value = getInt64(key);
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
}

std::int64_t KeyValueStore::getInt64(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&it->second)) return *i;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return 0;
}

std::optional<KeyValueStore::Type> KeyValueStore::typeOf(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (std::holds_alternative<std::int64_t>(it->second)) return Type::kInt;
    if (std::holds_alternative<bool>(it->second)) return Type::kBool;
    return Type::kString;
}

bool KeyValueStore::getBool(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&it->second)) return *i != 0;
    return false;
}

std::string KeyValueStore::getString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

bool KeyValueStore::has(const std::string& key) const {
    return values_.contains(key);
}

void KeyValueStore::setInt(const std::string& key, int value) {
    stage(key, static_cast<std::int64_t>(value));
}
void KeyValueStore::setBool(const std::string& key, bool value) {
    stage(key, value);
}
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    stage(key, value);
}

void KeyValueStore::stage(const std::string& key, Value value) {
    values_[key] = value;
    pending_[key] = std::move(value);
}

bool KeyValueStore::flush() {
    if (batchDepth_ > 0) return true;
    return commit();
}

void KeyValueStore::beginBatch() {
    ++batchDepth_;
}

bool KeyValueStore::endBatch() {
    if (batchDepth_ > 0)
        --batchDepth_;
    else
        log("store: endBatch without beginBatch, ignored");
    return flush();
}

KeyValueStore::Batch::Batch(KeyValueStore* store) : store_(store) {
    if (store_) store_->beginBatch();
}

KeyValueStore::Batch::~Batch() {
    if (store_) store_->endBatch();
}

bool KeyValueStore::commit() {
    if (pending_.empty()) return true;
    if (readOnly_) return false;  // said once, when the store was opened
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const Value& value = it->second;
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
    if (rc == SQLITE_OK && commitHook_) commitHook_();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    commitFailed_ = rc != SQLITE_OK;
    if (rc == SQLITE_OK) {
        pending_.clear();
        return true;
    }
    const std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    log("store: committing %zu writes to %s failed, they stay staged: %s", pending_.size(), path_.c_str(),
        why.c_str());
    return false;
}

}  // namespace kite
