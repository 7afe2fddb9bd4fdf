/*
 * Turns the page's JSON text into typed rows when a save is opened, and batches of rows back into
 * the same JSON form when they are committed. Opening reads the saved text first, drops rows that
 * do not fit, then hands the rest to a KeyValueStore together with a backend that owns the
 * storage. From then on the storage's state decides both whether a commit is tried and what access
 * reports. Nothing here caches that state, so a change in the page shows at the next call.
 */
#include "engine/store/browser/BrowserBackend.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/base/Log.h"

namespace kite {
namespace {

using json = nlohmann::json;

// The page's names for the three types a row can have.
constexpr const char* kIntTag = "int";
constexpr const char* kBoolTag = "bool";
constexpr const char* kStringTag = "string";

// An int crosses as decimal text: JavaScript's numbers hold 53 bits, the store keeps 64.
std::optional<std::int64_t> decimal(const std::string& text) {
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Both tests are needed: "9223372036854775808" sets the error because it is one past the
    // 64-bit range, while "12x" parses as 12 without error but stops before the end. Empty text is
    // an error too.
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

// The value a row holds, or nothing with `why` saying what is wrong with it. The web build cannot
// catch exceptions, so every type is checked before it is read.
std::optional<StoredValue> valueOf(const json& row, std::string& why) {
    const auto type = row.find("type");
    const auto value = row.find("value");
    if (type == row.end() || !type->is_string()) {
        why = "it has no type";
        return std::nullopt;
    }
    const std::string& tag = type->get_ref<const std::string&>();
    if (value == row.end()) {
        why = "it has no value";
        return std::nullopt;
    }
    if (tag == kIntTag) {
        // A JSON number is refused even when it is whole: "5" in quotes loads, a bare 5 does not.
        if (value->is_string())
            if (const std::optional<std::int64_t> number = decimal(value->get_ref<const std::string&>()))
                return *number;
        why = "its int is not 64-bit decimal text";
    } else if (tag == kBoolTag) {
        if (value->is_boolean()) return value->get<bool>();
        why = "its bool is not true or false";
    } else if (tag == kStringTag) {
        if (value->is_string()) return value->get<std::string>();
        why = "its string is not text";
    } else {
        why = "its type \"" + tag + "\" is unknown";
    }
    return std::nullopt;
}

StoredRows rowsOf(const std::string& text, const std::string& name) {
    StoredRows rows;
    // With exceptions turned off, text that does not parse comes back as a discarded value, which
    // the next test catches.
    const json saved = json::parse(text, nullptr, false);
    if (saved.is_discarded() || !saved.is_array()) {
        warn("store: %s: what the page read is not a list of rows; the save starts empty", name.c_str());
        return rows;
    }
    for (const json& row : saved) {
        const auto key = row.is_object() ? row.find("key") : row.end();
        // The order matters: the key is looked into only once the row is known to be an object
        // that has one.
        if (!row.is_object() || key == row.end() || !key->is_string()) {
            warn("store: %s: a row without a key is dropped", name.c_str());
            continue;
        }
        const std::string& field = key->get_ref<const std::string&>();
        std::string why;
        // When a key comes twice, the later good row replaces the earlier one; a later malformed
        // row leaves the earlier value in place.
        if (std::optional<StoredValue> value = valueOf(row, why))
            rows[field] = std::move(*value);
        else
            warn("store: %s: the row %s is dropped, %s", name.c_str(), field.c_str(), why.c_str());
    }
    return rows;
}

// Text that is not UTF-8 cannot cross into JavaScript whole: its stray bytes become U+FFFD. The game
// writes numbers and flags only.
std::string textOf(const StoredRows& rows) {
    json batch = json::array();
    for (const auto& [key, value] : rows) {
        json row = {{"key", key}};
        // The tag follows the type held, not the number: an int 1 goes out as "int" with "1", a
        // bool true as "bool" with true.
        if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
            row["type"] = kIntTag;
            row["value"] = std::to_string(*number);
        } else if (const bool* flag = std::get_if<bool>(&value)) {
            row["type"] = kBoolTag;
            row["value"] = *flag;
        } else {
            row["type"] = kStringTag;
            row["value"] = std::get<std::string>(value);
        }
        batch.push_back(std::move(row));
    }
    // The default handler would throw on bytes that are not UTF-8, so replacement is asked for
    // explicitly.
    return batch.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::unique_ptr<KeyValueStore> BrowserBackend::open(std::unique_ptr<BrowserStorage> storage,
                                                    std::string name) {
    if (!storage) {
        warn("store: %s: no page storage to open", name.c_str());
        return nullptr;
    }
    // The rows are read whatever the state is, and before the storage is moved into the backend
    // below.
    StoredRows saved = rowsOf(storage->savedRows(), name);
    switch (storage->state()) {
        case BrowserStorage::State::kInUse:
            warn("store: the save %s is in use by another tab; this one shows it and keeps nothing",
                 name.c_str());
            break;
        case BrowserStorage::State::kUnavailable:
            warn("store: this browser keeps no storage for %s; new progress cannot be kept", name.c_str());
            break;
        case BrowserStorage::State::kKept:
        case BrowserStorage::State::kFailing:
            break;
    }
    // The constructor is private, so make_unique cannot call it. The name is moved here as well,
    // so the log lines that use it come earlier.
    std::unique_ptr<StoreBackend> backend(new BrowserBackend(std::move(storage), std::move(name)));
    return std::make_unique<KeyValueStore>(std::move(backend), std::move(saved));
}

bool BrowserBackend::commit(const StoredRows& rows, const std::function<void()>& beforeCommit) {
    // Said once, when the store was opened.
    const BrowserStorage::State state = storage_->state();
    // A failing state is let through, so a later batch can still go in. In the two refused states
    // beforeCommit does not run.
    if (state == BrowserStorage::State::kInUse || state == BrowserStorage::State::kUnavailable) return false;
    if (beforeCommit) beforeCommit();
    if (storage_->commit(textOf(rows))) return true;
    warn("store: the page did not take %zu writes to %s; they stay staged and go with the next commit",
         rows.size(), name_.c_str());
    return false;
}

KeyValueStore::Keeping BrowserBackend::access() const {
    switch (storage_->state()) {
        case BrowserStorage::State::kKept:
            return KeyValueStore::Keeping::kKept;
        case BrowserStorage::State::kFailing:
            return KeyValueStore::Keeping::kCommitFailing;
        case BrowserStorage::State::kInUse:
            return KeyValueStore::Keeping::kInUse;
        // Leaves the switch for the read-only answer below.
        case BrowserStorage::State::kUnavailable:
            break;
    }
    return KeyValueStore::Keeping::kReadOnly;
}

}  // namespace kite
