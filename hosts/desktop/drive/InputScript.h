#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/battle/GameKeys.h"

namespace host {

// One line of an input script. Coordinates are design points, origin bottom left.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        KeyBack,
        KeyMenu,
        KeyPress,  // a battle button: pressed and let go at once
        KeyDown,   // a direction held from now ...
        KeyUp,     // ... to here
        Screenshot,
        Dump,
        ExpectLog
    };
    Kind kind = Kind::Wait;
    int line = 0;                 // 1-based line in the script file
    kite::Vec2 at, to;            // tap/down/move/up use `at`; a drag goes from `at` to `to`
    double seconds = 0;           // wait and drag
    std::string text;             // the file of screenshot and dump, the text expect-log looks for
    GameKey key = GameKey::Left;  // the battle key of key pause|bomb, key-down and key-up

    bool operator==(const ScriptCommand&) const = default;
};

// A parsed script, or the first bad line as "NAME:LINE: what is wrong".
struct InputScript {
    std::vector<ScriptCommand> commands;
    std::string error;
    bool ok() const { return error.empty(); }
};

// name is what messages call the script (its path).
InputScript parseScript(std::string_view text, const std::string& name);

}  // namespace host
