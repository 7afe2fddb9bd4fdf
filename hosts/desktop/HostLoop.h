#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/battle/GameKeys.h"

union SDL_Event;
struct _SDL_GameController;

namespace host {

class FrameStats;
class ScriptRunner;
class Screen;
class VirtualClock;

enum class ArrowKey { Left, Right, Up, Down };

// A mouse position in window coordinates to the output pixel under it: on a high-density screen
// the output has more pixels than the window has coordinates.
kite::Vec2 mouseToPixels(kite::Vec2 mouse, kite::Size windowSize, kite::Size outputPixels);

// The frame loop: window events (or none, headless), the script, one fixed 1/60 s frame of game
// time at a time, and the pacing that keeps game time to real time (times the speed).
class HostLoop {
  public:
    struct Settings {
        bool window = true;
        std::optional<int64_t> frameLimit;
        std::optional<double> speed;  // headless without it runs as fast as it can
    };

    HostLoop(Settings settings, Screen& screen, VirtualClock& clock);

    // Plays the script too (not owned).
    void setScript(ScriptRunner* script) { script_ = script; }
    // Where the arrow keys go (nowhere by default); they then steer nothing.
    void setArrowKeys(std::function<void(ArrowKey)> handler) { arrows_ = std::move(handler); }
    // Where the battle's keys and controllers go, and who hears of each frame first (not owned).
    void setGameKeys(GameKeyTarget* keys) { keys_ = keys; }
    // Times every frame's update and drawing and watches the screens come in (not owned). A headless
    // run then draws every frame, as a window does.
    void setFrameStats(FrameStats* stats) { stats_ = stats; }
    // Ends the run as closing the window does; safe from any thread.
    void requestQuit() { quitRequested_ = true; }

    // Runs until the window closes, the exit is asked for, SIGINT or SIGTERM comes, the frames are
    // done, the script has ended a second ago or it failed. Returns the exit status: 0, 1 when the
    // script failed, 128 + the signal's number when a signal ended the run.
    int run();

  private:
    void pollEvents();
    void handle(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleController(const SDL_Event& event);
    // Nothing stays held once the window has lost the keyboard or a controller is gone.
    void releaseDirections();
    kite::Vec2 designPoint(int x, int y) const;
    // The app goes to the background and the loop ends.
    void close();
    void pace();

    Settings settings_;
    Screen& screen_;
    VirtualClock& clock_;
    ScriptRunner* script_ = nullptr;
    std::function<void(ArrowKey)> arrows_;
    GameKeyTarget* keys_ = nullptr;
    FrameStats* stats_ = nullptr;
    struct CloseController {
        void operator()(_SDL_GameController* c) const;
    };
    std::map<int, std::unique_ptr<_SDL_GameController, CloseController>> controllers_;  // by instance id
    std::atomic<bool> quitRequested_ = false;
    bool running_ = true;
    bool fingerDown_ = false, minimised_ = false;
    int64_t frames_ = 0;
    double paceOrigin_ = 0;  // real seconds at which game time paceFrom_ was due
    int64_t paceFrom_ = 0;
};

}  // namespace host
