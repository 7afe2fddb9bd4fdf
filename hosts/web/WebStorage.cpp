#include "hosts/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <array>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/browser/BrowserBackend.h"

namespace {

// Rows cross as JSON text both ways, and nothing JavaScript throws gets past these functions.
// The text of the rows is measured first and copied into C++'s own buffer after, so JavaScript
// allocates nothing on the wasm heap.
EM_JS(int, wyrmwing_save_rows_length, (), {
    let text = "[]";
    try {
        if (Module.wyrmwingSave) text = JSON.stringify(Module.wyrmwingSave.rows());
    } catch (error) {
        text = "[]";
    }
    Module.wyrmwingSaveRows = text;
    return lengthBytesUTF8(text);
});

EM_JS(void, wyrmwing_save_rows_copy, (char* out, int size), {
    stringToUTF8(Module.wyrmwingSaveRows || "", out, size);
    delete Module.wyrmwingSaveRows;
});

EM_JS(int, wyrmwing_save_commit, (const char* rows, int length), {
    const save = Module.wyrmwingSave;
    if (!save) return 0;
    try {
        return save.commit(JSON.parse(UTF8ToString(rows, length))) ? 1 : 0;
    } catch (error) {
        return 0;
    }
});

EM_JS(int, wyrmwing_save_state, (), {
    try {
        const state = Module.wyrmwingSave ? Module.wyrmwingSave.state() : "unavailable";
        return [ "kept", "failing", "in-use", "unavailable" ].indexOf(state);
    } catch (error) {
        return -1;
    }
});

// In the order wyrmwing_save_state counts them.
constexpr std::array kPageStates = {
    kite::BrowserStorage::State::kKept,
    kite::BrowserStorage::State::kFailing,
    kite::BrowserStorage::State::kInUse,
    kite::BrowserStorage::State::kUnavailable,
};

}  // namespace

std::string WebStorage::savedRows() {
    const int length = wyrmwing_save_rows_length();
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');  // room for the terminator it writes
    wyrmwing_save_rows_copy(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool WebStorage::commit(const std::string& rows) {
    return wyrmwing_save_commit(rows.data(), static_cast<int>(rows.size())) == 1;
}

kite::BrowserStorage::State WebStorage::state() {
    const int state = wyrmwing_save_state();
    // What the page does not name keeps nothing.
    if (state < 0 || state >= static_cast<int>(kPageStates.size())) return State::kUnavailable;
    return kPageStates[static_cast<std::size_t>(state)];
}

// The web build links this in place of the SQLite backend. The page holds one save, named by its
// database, wherever the game would keep its file; and it has no damaged files whose rows need the
// game's check.
std::unique_ptr<kite::KeyValueStore> kite::KeyValueStore::open(const std::string&, const RowCheck&) {
    return BrowserBackend::open(std::make_unique<WebStorage>(), "wyrmwing");
}
