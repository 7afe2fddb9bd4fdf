/*
 * Keeps the last state of the direction keys and both stick axes, and turns them into one
 * direction when asked.
 */
#include "hosts/battle/Steering.h"

#include <algorithm>

namespace host {
namespace {

constexpr float kStickFull = 32767;

}  // namespace

void Steering::key(GameKey key, bool down) {
    switch (key) {
        case GameKey::Left:
            left_ = down;
            break;
        case GameKey::Right:
            right_ = down;
            break;
        case GameKey::Up:
            up_ = down;
            break;
        case GameKey::Down:
            down_ = down;
            break;
        case GameKey::Pause:
        case GameKey::Bomb:
            break;
    }
}

void Steering::stickAxis(bool vertical, int value) {
    (vertical ? stickY_ : stickX_) = value;
}

kite::Vec2 Steering::direction() const {
    const kite::Vec2 keys{static_cast<float>(right_ - left_), static_cast<float>(up_ - down_)};
    // Up and right give (1, 1), scaled to about (0.71, 0.71); n > 0 keeps the division from zero.
    if (const float n = keys.length(); n > 0) return keys * (1 / n);
    // The stick's y grows downwards; a square stick's corners reach past a full tilt.
    const kite::Vec2 stick{stickX_ / kStickFull, -stickY_ / kStickFull};
    const float tilt = stick.length();
    const float dead = kStickDeadZone / kStickFull;
    if (tilt <= dead) return {};
    // Speed grows from 0 at the dead zone's edge, so she does not jump: a tilt of 0.5 gives (0.5 -
    // 0.244) / 0.756, about 0.34.
    return stick * ((std::min(tilt, 1.0f) - dead) / (1 - dead) / tilt);
}

}  // namespace host
