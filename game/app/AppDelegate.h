#pragma once
#include "engine/core/App.h"

// The application object: no state of its own; it sets the engine up at launch and tells the game
// when the app is back. The engine's own handlers stop and restart the frames and the sound.
class AppDelegate : public kite::App {
  public:
    bool onLaunch() override;
    void onForeground() override;
};
