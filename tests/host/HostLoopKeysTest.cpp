// The window's keyboard and controller events, as SDL delivers them, reach the battle's keys
// before the frame they belong to; Back and Menu keep their own keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/HostLoop.h"
#include "hosts/desktop/Screen.h"
#include "hosts/desktop/VirtualClock.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

class RecordingKeys : public GameKeyTarget {
  public:
    void key(GameKey key, bool down) override {
        const char* names[] = {"left", "right", "up", "down", "pause", "bomb"};
        events.push_back(std::string(down ? "press " : "release ") + names[static_cast<int>(key)]);
    }
    void stickAxis(bool vertical, int value) override {
        events.push_back(std::string("stick ") + (vertical ? "y " : "x ") + std::to_string(value));
    }
    void beforeFrame(double) override { events.push_back("frame"); }
    std::vector<std::string> events;
};

void pushKey(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

void pushAxis(SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    SDL_PushEvent(&e);
}

void pushButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    SDL_PushEvent(&e);
}

TEST(HostLoopKeys, KeysSticksAndButtonsReachTheBattleBeforeTheirFrame) {
    kite::testkit::Harness h;
    std::string why;
    auto screen = Screen::open(RendererChoice::Sdl, false, 1067, 640, why);
    ASSERT_NE(screen, nullptr) << why;
    VirtualClock clock;
    HostLoop loop({.window = true, .frameLimit = 1}, *screen, clock);
    RecordingKeys keys;
    loop.setGameKeys(&keys);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window itself announced

    pushKey(SDLK_a, true);
    pushKey(SDLK_a, true, true);  // the keyboard's own repeat is not a new press
    pushKey(SDLK_a, false);
    pushKey(SDLK_p, true);
    pushKey(SDLK_m, true);  // Menu, not a battle key
    pushAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pushAxis(SDL_CONTROLLER_AXIS_RIGHTY, 30000);  // the right stick steers nothing
    pushButton(SDL_CONTROLLER_BUTTON_START, true);
    pushButton(SDL_CONTROLLER_BUTTON_B, true);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);

    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(keys.events, (std::vector<std::string>{"press left", "release left", "press pause",
                                                     "stick x 20000", "press pause",
                                                     // The window lost the keyboard: nothing stays held.
                                                     "release left", "release right", "release up",
                                                     "release down", "stick x 0", "stick y 0", "frame"}));
}

}  // namespace
}  // namespace host
