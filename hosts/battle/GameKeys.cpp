/*
 * Matches a script's word against a small name table and tells the four held directions from the
 * two buttons.
 */
#include "hosts/battle/GameKeys.h"

namespace host {
namespace {

struct KeyName {
    std::string_view name;
    GameKey key;
};
constexpr KeyName kKeyNames[] = {
    {"left", GameKey::Left}, {"right", GameKey::Right}, {"up", GameKey::Up},
    {"down", GameKey::Down}, {"pause", GameKey::Pause}, {"bomb", GameKey::Bomb},
};

}  // namespace

std::optional<GameKey> gameKeyNamed(std::string_view name) {
    // The match is exact, so "Left" gives nullopt.
    for (const KeyName& k : kKeyNames)
        if (k.name == name) return k.key;
    return std::nullopt;
}

bool isDirection(GameKey key) {
    return key == GameKey::Left || key == GameKey::Right || key == GameKey::Up || key == GameKey::Down;
}

}  // namespace host
