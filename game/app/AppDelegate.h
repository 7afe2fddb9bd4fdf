#pragma once
#include "engine/core/App.h"

// The application object: no state of its own; it sets the engine up at launch, and stops the
// frame loop and the sound in the background and restarts them in the foreground.
class AppDelegate : public kite::App {
  public:
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

    // Posted when the app is back in the foreground (a running battle opens its pause menu).
    static constexpr const char* kForegroundNote = "game_come_to_foreground";
};
