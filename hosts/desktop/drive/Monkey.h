#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/battle/GameKeys.h"
#include "hosts/desktop/drive/Invariants.h"

namespace kite {
class Node;
}

namespace host {

// Where the buttons a finger can press under root show, those of the dialog on top only (a modal
// dialog takes every touch): drawn, enabled menu buttons and dialogs' pressable sprites, each cut
// to the screen and to the scroll views around it.
std::vector<kite::Rect> buttonsOnTop(const kite::Node& root);

// `wyrmwing --monkey SECONDS`: random touches, drags and Back/Menu presses at random places and
// moments on whatever screen or dialog is up, for that many frames of game time, through the touch
// path a finger uses. Most taps go to a button it can see, so it gets everywhere a player can. It
// draws from its own generator, so a seed replays the run exactly. After every frame it checks the
// game's rules (Invariants) and stops at the first one broken. It stands in front of the battle's
// keys, which it passes on.
class Monkey : public GameKeyTarget {
  public:
    struct Settings {
        uint32_t seed = 1;  // the run's length is the host loop's
    };
    using Print = std::function<void(const std::string&)>;

    // print: one call per line of the report; stop: called once when a rule breaks.
    Monkey(Settings settings, GameKeyTarget& keys, Print print, std::function<void()> stop);

    void key(GameKey key, bool down) override { keys_.key(key, down); }
    void stickAxis(bool vertical, int value) override { keys_.stickAxis(vertical, value); }
    // Checks the frame just played, then plays its hand for the next.
    void beforeFrame(double seconds) override;
    // The game asked the Java side to leave (Back on the main menu): counted, and the app goes on
    // as if the player had opened it again, so the run keeps its length.
    void exitAsked() { ++exits_; }

    // Checks the last frame and prints the report: what broke (if anything), the screens and
    // dialogs reached and what was sent. Returns the exit status: 0, or 1 when a rule broke.
    int finish();

  private:
    struct Reached {
        std::string name;
        int64_t frame;
    };

    bool check();
    void noteReached();
    void noteReached(const kite::Node& node, bool dialog);
    void act();
    void startGesture();
    kite::Vec2 anywhere();
    kite::Vec2 inside(const kite::Rect& box);
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    void down(kite::Vec2 at);
    void up();

    Settings settings_;
    GameKeyTarget& keys_;
    Print print_;
    std::function<void()> stop_;
    std::mt19937 rng_;
    Invariants invariants_;
    std::optional<Broken> broken_;
    int64_t frame_ = 0, brokenAt_ = 0;
    bool finished_ = false;

    // The hand: idle for `wait_` frames, or a finger down that moves towards `to_` and lifts.
    int wait_ = 0;
    bool fingerDown_ = false;
    kite::Vec2 at_, to_;
    int stepsLeft_ = 0;

    int64_t taps_ = 0, drags_ = 0, backs_ = 0, menus_ = 0, exits_ = 0;
    std::vector<Reached> screens_, dialogs_;
};

}  // namespace host
