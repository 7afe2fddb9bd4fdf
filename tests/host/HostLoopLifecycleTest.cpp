// A minimised window is the desktop's background: the game's sound goes quiet until it is restored.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "hosts/desktop/HostLoop.h"
#include "hosts/desktop/Screen.h"
#include "hosts/desktop/VirtualClock.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

using Call = kite::RecordingAudio::Call;

class QuietApp : public kite::App {
  public:
    bool onLaunch() override { return true; }
};

void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

// Restores the window after the first frame and notes what the audio had heard by then.
class Restorer : public GameKeyTarget {
  public:
    explicit Restorer(const kite::RecordingAudio& audio) : audio_(audio) {}
    void key(GameKey, bool) override {}
    void stickAxis(bool, int) override {}
    void beforeFrame(double) override {
        if (++frames_ != 1) return;
        whileMinimised = audio_.calls;
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    }
    std::vector<Call> whileMinimised;

  private:
    const kite::RecordingAudio& audio_;
    int frames_ = 0;
};

TEST(HostLoopLifecycle, MinimisingPausesTheMusicAndCutsTheEffectsUntilRestored) {
    kite::testkit::Harness h;
    QuietApp app;
    ASSERT_TRUE(app.run());
    std::string why;
    auto screen = Screen::open(RendererChoice::Sdl, false, 1067, 640, why);
    ASSERT_NE(screen, nullptr) << why;
    VirtualClock clock;
    HostLoop loop({.window = true, .frameLimit = 2}, *screen, clock);
    Restorer restorer(h.audio);
    loop.setGameKeys(&restorer);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window itself announced
    h.audio.playMusic("sound/game_bg0.wav", true);
    h.audio.calls.clear();

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // a second notice changes nothing
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(restorer.whileMinimised, (std::vector<Call>{{"pause-music", ""}, {"stop-effects", ""}}));
    EXPECT_EQ(h.audio.calls,
              (std::vector<Call>{{"pause-music", ""}, {"stop-effects", ""}, {"resume-music", ""}}));
    EXPECT_FALSE(h.audio.musicPaused);
    EXPECT_EQ(h.audio.music, "sound/game_bg0.wav");
}

}  // namespace
}  // namespace host
