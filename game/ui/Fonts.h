#pragma once

namespace fonts {
// Every text of the game is set in this face.
constexpr const char* kGameFont = "Courier-Bold";
}  // namespace fonts
