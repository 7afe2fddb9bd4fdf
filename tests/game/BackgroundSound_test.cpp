#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/app/GameRuntime.h"
#include "tests/game/BattleFixture.h"

using Call = kite::RecordingAudio::Call;

namespace {

struct BackgroundSound : BattleFixture {};

// Players expect silence once they leave: the music holds where it was and comes back with the
// game, the effects are cut, and nothing new plays while the frames are stopped.
TEST_F(BackgroundSound, TheMusicPausesAndTheEffectsStopUntilTheGameComesBack) {
    const struct {
        const char* screen;
        std::function<void()> open;
        const char* music;
    } cases[] = {
        {"main menu", [this] { start(); }, "sound/game_bg0.wav"},
        {"battle", [this] { startBattle(1); }, "sound/game_bg1.wav"},
    };
    for (const auto& c : cases) {
        c.open();
        ASSERT_EQ(h.audio.music, c.music) << c.screen;
        h.audio.calls.clear();

        game_runtime::pause();
        const std::vector<Call> silenced = {{"pause-music", ""}, {"stop-effects", ""}};
        EXPECT_EQ(h.audio.calls, silenced) << c.screen;
        EXPECT_TRUE(h.audio.musicPaused) << c.screen;
        h.advanceFrames(120);
        EXPECT_EQ(h.audio.calls, silenced) << c.screen << ": sound was asked for in the background";

        game_runtime::resume();
        EXPECT_EQ(h.audio.calls.back(), (Call{"resume-music", ""})) << c.screen;
        EXPECT_EQ(std::count(h.audio.calls.begin(), h.audio.calls.end(), Call{"resume-music", ""}), 1)
            << c.screen;
        EXPECT_FALSE(h.audio.musicPaused) << c.screen;
        EXPECT_EQ(h.audio.music, c.music) << c.screen << ": the music was changed, not resumed";
    }
}

}  // namespace
