#pragma once
#include <optional>
#include <string_view>

#include "hosts/battle/GameKeys.h"

namespace web {

// What a key of the page's keyboard does: Back (Escape), Menu (F1, M) or one of the battle's keys
// (the arrows and WASD steer, P pauses, Space is the bomb), as on the desktop.
struct PageKey {
    bool back = false;
    bool menu = false;
    std::optional<host::GameKey> game;
};

// By KeyboardEvent.code, which names the key's place whatever the keyboard's layout; nullopt for
// a key that does nothing.
std::optional<PageKey> pageKeyOfCode(std::string_view code);

}  // namespace web
