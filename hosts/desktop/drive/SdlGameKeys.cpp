/*
 * Turns SDL codes into game keys by searching one of two fixed tables from the top.
 */
#include "hosts/desktop/drive/SdlGameKeys.h"

#include <SDL.h>

namespace host {
namespace {

// Keycodes and button numbers share this struct but need separate tables, since the numbers
// overlap: 13 is both Return and the d-pad's left.
struct Binding {
    int code;
    GameKey key;
};
// Keycodes follow the keyboard layout, so WASD means those letters wherever they sit.
constexpr Binding kKeyboard[] = {
    {SDLK_LEFT, GameKey::Left},  {SDLK_RIGHT, GameKey::Right}, {SDLK_UP, GameKey::Up},
    {SDLK_DOWN, GameKey::Down},  {SDLK_a, GameKey::Left},      {SDLK_d, GameKey::Right},
    {SDLK_w, GameKey::Up},       {SDLK_s, GameKey::Down},      {SDLK_p, GameKey::Pause},
    {SDLK_SPACE, GameKey::Bomb},
};
constexpr Binding kController[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GameKey::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GameKey::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GameKey::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GameKey::Down},
    {SDL_CONTROLLER_BUTTON_START, GameKey::Pause},    {SDL_CONTROLLER_BUTTON_A, GameKey::Bomb},
};

// N comes from the table itself, so a row can be added without changing a count.
template <size_t N>
std::optional<GameKey> bound(const Binding (&table)[N], int code) {
    for (const Binding& b : table)
        if (b.code == code) return b.key;
    return std::nullopt;
}

}  // namespace

std::optional<GameKey> gameKeyOfKeycode(int sdlKeycode) {
    return bound(kKeyboard, sdlKeycode);
}

std::optional<GameKey> gameKeyOfButton(int sdlControllerButton) {
    return bound(kController, sdlControllerButton);
}

}  // namespace host
