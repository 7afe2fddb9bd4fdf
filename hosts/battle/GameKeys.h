#pragma once
#include <optional>
#include <string_view>

namespace host {

// The battle's keys on a desktop or in a browser: four held directions and two buttons. The phone
// has none of them; there the finger does it all.
enum class GameKey { Left, Right, Up, Down, Pause, Bomb };

// A script's name for a key ("left", "pause" ...); nullopt for a name that is none.
std::optional<GameKey> gameKeyNamed(std::string_view name);
bool isDirection(GameKey key);

// Where the keyboard, a controller and a script's keys go.
class GameKeyTarget {
  public:
    virtual ~GameKeyTarget() = default;
    virtual void key(GameKey key, bool down) = 0;
    // A move of the left stick: the axis's raw value as SDL reports it (-32768 .. 32767, y down).
    virtual void stickAxis(bool vertical, int value) = 0;
    // Before each frame of that many seconds of game time.
    virtual void beforeFrame(double seconds) = 0;
};

}  // namespace host
