#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/drive/BotScene.h"
#include "hosts/desktop/drive/BotShopping.h"

namespace host {

// The bot between battles, a player at the screens: it looks at the running scene, finds the button
// it wants by its picture and taps it through the touch path a finger uses, one touch a frame. It
// reads the pages of the tutorial, collects the daily reward, claims the achievements the result's
// tip announces, spends its gold on the character screen and starts the next open level from the
// level map. It never calls a screen's
// operations nor writes the record; it only reads what a player sees there.
class AutoplayScreens {
  public:
    enum class Step { Busy, InBattle, Stuck };

    // A new stretch between battles (or the run's first, on the main menu) begins.
    void reset();
    // One frame: plays the touch under way, or looks and starts the next. InBattle once a battle
    // is the running screen; Stuck when no battle came of a long time at the screens.
    Step step();
    // Where it was when it gave up: the screen and what it last did there.
    std::string stuckOn() const;

    // A page of the tutorial is up: a touch anywhere reads it.
    static bool pageUp();
    // Touches the page (the window's middle), for the battle's own finger too.
    static void touchPage(bool down);

  private:
    struct Touch {
        enum class Kind { Began, Moved, Ended } kind;
        kite::Vec2 at;
    };

    void tap(const bot_scene::Seen& button, const char* what);
    void drag(kite::Vec2 from, kite::Vec2 to, const char* what);
    bool tapFirst(const char* frame, const char* what);
    bool handleDialog();
    void onCharacterScreen();
    void onLevelMap();
    void onAchievements();
    static BotWallet wallet();

    std::deque<Touch> touches_;
    int settle_ = 0;          // frames to let the screen answer the last touch
    int64_t frames_ = 0;      // since this stretch began
    bool confirmed_ = false;  // the open purchase dialog was confirmed once already
    bool shopped_ = false;    // the character screen has been visited since the last battle
    int misses_ = 0;          // purchases tapped that changed nothing
    bool tried_ = false;
    BotWallet before_;  // the wallet when the last purchase was tapped
    std::string lastDid_ = "nothing yet";
};

}  // namespace host
