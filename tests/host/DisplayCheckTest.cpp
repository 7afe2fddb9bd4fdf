#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/DisplayCheck.h"

namespace host {
namespace {

TEST(DisplayCheck, AWindowNeedsADriverThatShowsSomething) {
    struct Case {
        const char *display, *wayland, *driver;
        std::string says;  // empty: the window can be shown
    };
    const std::vector<Case> cases = {
        {":0", nullptr, "x11", ""},
        {nullptr, "wayland-0", "wayland", ""},
        // A console with no display server still shows a window full screen.
        {nullptr, nullptr, "KMSDRM", ""},
        {nullptr, nullptr, "offscreen",
         "(neither DISPLAY nor WAYLAND_DISPLAY is set; SDL's video driver is "
         "'offscreen', which shows nothing)"},
        {"", "", "dummy", "neither DISPLAY nor WAYLAND_DISPLAY is set; SDL's video driver is 'dummy'"},
        // SDL_VIDEODRIVER can ask for an invisible driver even with a display there.
        {":1", "wayland-1", "dummy", "(DISPLAY is ':1', WAYLAND_DISPLAY is 'wayland-1'; SDL's video driver"},
        {":5", nullptr, nullptr, "(DISPLAY is ':5'; SDL found no video driver)"},
    };
    for (const Case& c : cases) {
        const std::string why = windowProblem(c.display, c.wayland, c.driver);
        const std::string name = std::string(c.driver ? c.driver : "(none)");
        if (c.says.empty()) {
            EXPECT_EQ(why, "") << name;
            continue;
        }
        EXPECT_EQ(why.rfind("cannot open a window: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_NE(why.find("--headless needs none."), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace host
