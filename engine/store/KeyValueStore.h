#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace kite {

class StoreBackend;

// A stored value keeps the type it was written with: a number, a flag or a text.
using StoredValue = std::variant<std::int64_t, bool, std::string>;
using StoredRows = std::map<std::string, StoredValue>;

// The persistent key-value store. Values are typed (int, bool, string); a missing key reads as
// 0 / false / "". Writes are staged in memory and each flush() commits them in one transaction
// before it returns. While a Batch is alive flushes are deferred, and the outermost Batch commits
// everything in one transaction when it ends. Where the rows live is its backend's business.
class KeyValueStore {
  public:
    enum class Type { kInt, kBool, kString };

    // Whether a row of a damaged store may go into the fresh one: the game's own ranges (a string's
    // number is 0). Rows of keys it does not know are for it to keep or drop too.
    using RowCheck = std::function<bool(const std::string& key, Type type, std::int64_t number)>;

    // Opens the save at path with the backend this build links.
    // SQLite (desktop, phone): the database file is owned by this program alone: while another
    // program holds it, this one loads what is saved, logged, and keeps nothing (kInUse). A file that
    // is not a healthy database is moved aside as "<path>.corrupt-<time>" with its companions (never
    // overwritten), logged, and a fresh store is started with the rows that still read and pass
    // `keep`. A healthy file that cannot be written now (a read-only folder, a full disk, an I/O
    // error, a companion that is no file) is opened read-only, logged: what it holds loads, and each
    // commit tries to take writes again. A healthy file only a newer SQLite writes, in a folder that
    // takes writes, is carried into a fresh store the same way. Returns nullptr only if there is
    // nothing to read and no store can be made.
    // Browser: the page's storage holds the one save whatever the path; `keep` has no damaged file
    // to carry rows out of (BrowserBackend).
    static std::unique_ptr<KeyValueStore> open(const std::string& path, const RowCheck& keep = {});

    // A store over a backend that has loaded `saved`; `unsaved` are rows the backend was asked to
    // keep while opening and could not, staged as if their commit had just failed.
    KeyValueStore(std::unique_ptr<StoreBackend> backend, StoredRows saved, StoredRows unsaved = {});
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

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
    // staged, go again with the next commit, and closing the store tries them once more.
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
        kReadOnly,       // the save cannot be written now; each commit tries again
        kCommitFailing,  // the last commit failed (a full disk, a lock); its writes stay staged
        kInUse,          // another program owns the save: nothing is written in this run
    };
    Keeping keeping() const;

    // Whether nothing can be written now (read-only, or in use elsewhere).
    bool readOnly() const;
    const std::string& path() const;

    // Runs just before each transaction is committed; tests stop the process there.
    void setCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }

  private:
    void stage(const std::string& key, StoredValue value);
    bool commit();

    std::unique_ptr<StoreBackend> backend_;
    StoredRows values_;   // everything committed or staged
    StoredRows pending_;  // staged, not yet committed
    int batchDepth_ = 0;
    bool commitFailed_ = false;  // the last commit tried failed, so what is staged was meant to be kept
    std::function<void()> commitHook_;
};

}  // namespace kite
