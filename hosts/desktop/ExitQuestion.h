#pragma once
#include <functional>

#include "hosts/desktop/Cli.h"

struct SDL_Window;

namespace host {

// What a phone's Java side does when the game asks to leave: it asks the player. True when the
// player leaves, false when they stay in the game.
using ExitQuestion = std::function<bool()>;

// "Leave Wyrmwing?" in a message box of the system's own over the window (Leave / Stay; Return
// leaves, Escape stays). A box that cannot be shown leaves, with a warning.
ExitQuestion askInMessageBox(SDL_Window* window);
// The answer --on-exit gives, without asking.
ExitQuestion answerWith(ExitAnswer answer);

}  // namespace host
