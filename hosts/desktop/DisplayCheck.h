#pragma once
#include <string>

namespace host {

// Why a window run cannot show anything, or empty when it can. SDL picks an invisible video
// driver ("offscreen", "dummy") when it finds no display, and a window run on it would play
// unseen for ever; `driver` is SDL's choice, null when no video driver started at all.
// `display` and `waylandDisplay` are the environment's DISPLAY and WAYLAND_DISPLAY.
std::string windowProblem(const char* display, const char* waylandDisplay, const char* driver);

}  // namespace host
