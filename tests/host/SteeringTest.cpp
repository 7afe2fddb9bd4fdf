// The desktop's battle keys: which key and button is which, and the way the held keys and the
// left stick point.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "hosts/desktop/drive/SdlGameKeys.h"
#include "hosts/battle/GameKeys.h"
#include "hosts/battle/Steering.h"

namespace host {
namespace {

TEST(GameKeys, ArrowsAndWasdSteerPPausesSpaceBombsAndNothingElseIsTaken) {
    const struct {
        int code;
        std::optional<GameKey> key;
    } cases[] = {
        {SDLK_LEFT, GameKey::Left},
        {SDLK_RIGHT, GameKey::Right},
        {SDLK_UP, GameKey::Up},
        {SDLK_DOWN, GameKey::Down},
        {SDLK_a, GameKey::Left},
        {SDLK_d, GameKey::Right},
        {SDLK_w, GameKey::Up},
        {SDLK_s, GameKey::Down},
        {SDLK_p, GameKey::Pause},
        {SDLK_SPACE, GameKey::Bomb},
        // Back and Menu keep their own keys; the rest of the keyboard does nothing in a battle.
        {SDLK_ESCAPE, std::nullopt},
        {SDLK_m, std::nullopt},
        {SDLK_F1, std::nullopt},
        {SDLK_q, std::nullopt},
        {SDLK_RETURN, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(gameKeyOfKeycode(c.code), c.key) << SDL_GetKeyName(c.code);
}

TEST(GameKeys, ControllerDpadSteersStartPausesAIsTheBomb) {
    const struct {
        int button;
        std::optional<GameKey> key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GameKey::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GameKey::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GameKey::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GameKey::Down},
        {SDL_CONTROLLER_BUTTON_START, GameKey::Pause},    {SDL_CONTROLLER_BUTTON_A, GameKey::Bomb},
        {SDL_CONTROLLER_BUTTON_B, std::nullopt},          {SDL_CONTROLLER_BUTTON_BACK, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(gameKeyOfButton(c.button), c.key) << c.button;
}

struct Held {
    std::vector<GameKey> keys;
    int stickX = 0, stickY = 0;  // raw, y down
    kite::Vec2 expected;
};

TEST(Steering, KeysGiveAUnitWayAndTheStickItsTiltBeyondTheDeadZone) {
    const float diagonal = 1 / std::sqrt(2.0f);
    const float fullTilt = 32767, dead = kStickDeadZone / fullTilt;
    const std::vector<Held> cases = {
        {{}, 0, 0, {0, 0}},
        {{GameKey::Right}, 0, 0, {1, 0}},
        {{GameKey::Left}, 0, 0, {-1, 0}},
        {{GameKey::Up}, 0, 0, {0, 1}},  // up the screen is up in design points
        {{GameKey::Down}, 0, 0, {0, -1}},
        // A diagonal is no faster than a straight line.
        {{GameKey::Up, GameKey::Left}, 0, 0, {-diagonal, diagonal}},
        // Opposite keys cancel out.
        {{GameKey::Left, GameKey::Right}, 0, 0, {0, 0}},
        {{GameKey::Left, GameKey::Right, GameKey::Down}, 0, 0, {0, -1}},
        // The buttons are not held.
        {{GameKey::Pause, GameKey::Bomb}, 0, 0, {0, 0}},
        // Keys win over the stick.
        {{GameKey::Left}, 32767, 0, {-1, 0}},
        // The stick: full tilt is full speed; its y is down.
        {{}, 32767, 0, {1, 0}},
        {{}, 0, -32768, {0, 1}},
        {{}, 0, 32767, {0, -1}},
        // Within the dead zone, and just on its edge, it is centred.
        {{}, 7999, 0, {0, 0}},
        {{}, kStickDeadZone, 0, {0, 0}},
        {{}, 5000, 5000, {0, 0}},
        // Halfway between the dead zone and the rim is half speed.
        {{}, static_cast<int>((kStickDeadZone + 32767) / 2.0), 0, {0.5f, 0}},
        // A square stick's corner is no faster than full tilt.
        {{}, 32767, 32767, {diagonal, -diagonal}},
        {{}, -20000, 0, {-(20000 / fullTilt - dead) / (1 - dead), 0}},
    };
    for (const Held& c : cases) {
        Steering s;
        for (GameKey k : c.keys) s.key(k, true);
        s.stickAxis(false, c.stickX);
        s.stickAxis(true, c.stickY);
        const kite::Vec2 way = s.direction();
        EXPECT_NEAR(way.x, c.expected.x, 1e-4)
            << c.keys.size() << " keys, stick " << c.stickX << "," << c.stickY;
        EXPECT_NEAR(way.y, c.expected.y, 1e-4)
            << c.keys.size() << " keys, stick " << c.stickX << "," << c.stickY;
    }
}

TEST(Steering, LettingGoStopsIt) {
    Steering s;
    s.key(GameKey::Right, true);
    s.key(GameKey::Up, true);
    s.key(GameKey::Right, false);
    EXPECT_EQ(s.direction(), (kite::Vec2{0, 1}));
    s.key(GameKey::Up, false);
    s.stickAxis(false, 30000);
    s.stickAxis(false, 0);
    EXPECT_EQ(s.direction(), (kite::Vec2{}));
}

}  // namespace
}  // namespace host
