#pragma once
#include "engine/base/Geometry.h"
#include "hosts/battle/GameKeys.h"

namespace host {

// How fast the keys and a full tilt of the stick fly her: about the width of the field in under
// two seconds, quick enough to dodge, slow enough to aim.
constexpr float kSteerSpeed = 600;  // design points per second
// A stick at rest rarely reads 0; below this much tilt (of 32767) it counts as centred.
constexpr int kStickDeadZone = 8000;

// The way the held directions and the left stick point. Keys win over the stick while any is held.
class Steering {
  public:
    // Directions only: the buttons are not held.
    void key(GameKey key, bool down);
    void stickAxis(bool vertical, int value);
    // A unit vector for the keys (diagonals as fast as straight lines), the stick's tilt beyond the
    // dead zone scaled to 0 .. 1 otherwise; y points up, as design points do.
    kite::Vec2 direction() const;

  private:
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    int stickX_ = 0, stickY_ = 0;
};

}  // namespace host
