/*
 * Looks up what a page key does by walking one constant table.
 */
#include "hosts/web/WebKeys.h"

namespace web {
namespace {

using host::GameKey;

struct Binding {
    std::string_view code;
    PageKey key;
};
// Each row sets exactly one field: ww_key reads `game` unchecked once `back` and `menu` are both
// false.
constexpr Binding kPageKeys[] = {
    {"Escape", {.back = true}},
    {"F1", {.menu = true}},
    {"KeyM", {.menu = true}},
    {"ArrowLeft", {.game = GameKey::Left}},
    {"ArrowRight", {.game = GameKey::Right}},
    {"ArrowUp", {.game = GameKey::Up}},
    {"ArrowDown", {.game = GameKey::Down}},
    {"KeyA", {.game = GameKey::Left}},
    {"KeyD", {.game = GameKey::Right}},
    {"KeyW", {.game = GameKey::Up}},
    {"KeyS", {.game = GameKey::Down}},
    {"KeyP", {.game = GameKey::Pause}},
    {"Space", {.game = GameKey::Bomb}},
};

}  // namespace

std::optional<PageKey> pageKeyOfCode(std::string_view code) {
    // The match is exact and case-sensitive: "KeyP" gives Pause, "keyp" or an empty code gives
    // nullopt.
    for (const Binding& b : kPageKeys)
        if (b.code == code) return b.key;
    return std::nullopt;
}

}  // namespace web
