#pragma once
#include <optional>

#include "hosts/battle/GameKeys.h"

namespace host {

// The arrow keys and WASD steer, P pauses, Space is the bomb; nullopt for any other key.
std::optional<GameKey> gameKeyOfKeycode(int sdlKeycode);
// A controller's d-pad steers, Start pauses, A is the bomb; nullopt for any other button.
std::optional<GameKey> gameKeyOfButton(int sdlControllerButton);

}  // namespace host
