/*
 * Keeps typed values in two maps: values_, which the getters read, and pending_, the rows still to
 * be committed. Setters go through stage, which writes both, so a value reads back before it is
 * saved. Flushing, ending the outermost batch, or closing after a failed commit leads to commit,
 * which hands pending_ to the backend and empties it only on success.
 */
#include "engine/store/KeyValueStore.h"

#include <climits>

#include "engine/base/Log.h"
#include "engine/store/StoreBackend.h"

namespace kite {

KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend, StoredRows saved, StoredRows unsaved)
    : backend_(std::move(backend)), values_(std::move(saved)), pending_(std::move(unsaved)) {
    // Unsaved rows win over saved ones with the same key. If there are any, the store starts in
    // the failed state, so keeping() can report it and the destructor tries them again.
    for (const auto& [key, value] : pending_) values_[key] = value;
    commitFailed_ = !pending_.empty();
}

// Calls commit rather than flush, so a batch still open cannot defer the last try. If that try
// fails, pending_ is still full and the second branch reports the loss.
KeyValueStore::~KeyValueStore() {
    // Like a crash, closing keeps only what was flushed; the game flushes every write it means to keep.
    // Writes whose commit was asked for and failed (a full disk, a lock held elsewhere) get one more
    // try: what was paid for while the disk was full is kept if room was made since.
    if (commitFailed_ && !pending_.empty() && commit()) {
        warn("store: %s kept its staged writes at close, after an earlier commit failed", path().c_str());
    } else if (!pending_.empty()) {
        warn("store: %s closed with %zu unflushed writes; they are dropped", path().c_str(), pending_.size());
    }
}

KeyValueStore::Keeping KeyValueStore::keeping() const {
    const Keeping access = backend_->access();
    // The backend's own state comes first; a failed commit shows only while the backend reports
    // kKept.
    return access == Keeping::kKept && commitFailed_ ? Keeping::kCommitFailing : access;
}

bool KeyValueStore::readOnly() const {
    const Keeping access = backend_->access();
    return access == Keeping::kReadOnly || access == Keeping::kInUse;
}

const std::string& KeyValueStore::path() const {
    return backend_->name();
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
    // Text is not parsed: a stored "12" reads as 0.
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

void KeyValueStore::stage(const std::string& key, StoredValue value) {
    // Copy first, since the next line moves the value away. Staging a key again replaces its
    // pending row, so a commit carries just the latest value.
    values_[key] = value;
    pending_[key] = std::move(value);
}

bool KeyValueStore::flush() {
    // True here means deferred, not saved; the real result comes from the commit that ends the
    // batch.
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
        warn("store: endBatch without beginBatch, ignored");
    // At depth 2 the inner end leaves 1 and this flush defers; the outer end reaches 0 and
    // commits. An unmatched call leaves the depth at 0 and still flushes.
    return flush();
}

KeyValueStore::Batch::Batch(KeyValueStore* store) : store_(store) {
    if (store_) store_->beginBatch();
}

KeyValueStore::Batch::~Batch() {
    // The result is dropped, as a destructor cannot return it; keeping() tells afterwards whether
    // the commit failed.
    if (store_) store_->endBatch();
}

bool KeyValueStore::commit() {
    if (pending_.empty()) return true;
    // Set afresh by each try, so a later success clears an earlier failure.
    commitFailed_ = !backend_->commit(pending_, commitHook_);
    if (commitFailed_) return false;
    pending_.clear();
    return true;
}

}  // namespace kite
