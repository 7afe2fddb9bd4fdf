#pragma once
#include "engine/core/App.h"

// The application object: no state of its own; it sets the engine up at launch and tells the game
// when the app is back. The engine's own handlers stop and restart the frames and the sound.
class AppDelegate : public kite::App {
  public:
    bool onLaunch() override;
    void onForeground() override;

    // Posted when the app is back in the foreground (a running battle opens its pause menu).
    static constexpr const char* kForegroundNote = "game_come_to_foreground";
};
