/*
 * Decides whether SDL's video driver can show a window and, if not, builds one message from the
 * cause and the two display variables. The verdict rests on the driver alone; the variables only
 * help to explain it.
 */
#include "hosts/desktop/DisplayCheck.h"

#include <string_view>

namespace host {
namespace {

constexpr std::string_view kInvisibleDrivers[] = {"offscreen", "dummy"};

// A variable set to the empty string counts as not set.
bool isSet(const char* value) {
    return value && value[0];
}

std::string environment(const char* display, const char* waylandDisplay) {
    if (!isSet(display) && !isSet(waylandDisplay)) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string text;
    if (isSet(display)) text = "DISPLAY is '" + std::string(display) + "'";
    if (isSet(waylandDisplay))
        text += (text.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY is '") + waylandDisplay + "'";
    return text;
}

}  // namespace

std::string windowProblem(const char* display, const char* waylandDisplay, const char* driver) {
    std::string why;
    if (!driver) {
        why = "SDL found no video driver";
    } else {
        for (std::string_view invisible : kInvisibleDrivers)
            if (invisible == driver)
                why = "SDL's video driver is '" + std::string(driver) + "', which shows nothing";
        // A driver off the invisible list ends here, and the empty string means no problem, even
        // if both variables are unset.
        if (why.empty()) return {};
    }
    return "cannot open a window: there is no display to show it on (" +
           environment(display, waylandDisplay) + "; " + why +
           "). Run with --headless and --seconds S, --frames N or --script FILE instead: --headless needs "
           "none.";
}

}  // namespace host
