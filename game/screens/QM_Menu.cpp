#include "game/screens/QM_Menu.h"

#include <array>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Calendar.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Eday.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogZ.h"

namespace {

// Preloaded here for the battle and the screens after it.
constexpr std::array MENU_EFFECTS = {
    "sound/get_item.wav",  "sound/get_cc.wav",    "sound/get_bs.wav",     "sound/get_coin.wav",
    "sound/mon_die.wav",   "sound/alert_big.wav", "sound/meteor.wav",     "sound/use_skill_down.wav",
    "sound/can_dead.wav",  "sound/click.wav",     "sound/firework.wav",   "sound/yunshi_dead.wav",
    "sound/role_dead.wav", "sound/box_dead.wav",  "sound/enemy_bomb.wav", "sound/cc_sound0.wav",
    "sound/buy_item.wav",
};

// Kept in the frame cache for the later screens.
constexpr std::array MENU_ATLASES = {"tsts.plist", "ui0.plist", "sp_all.plist", "b2b.plist"};

constexpr const char* kMenuMusic = "sound/game_bg0.wav";

}  // namespace

bool QM_Menu::initRes() {
    if (!initLayer()) return false;
    kite::Director& d = kite::Director::shared();
    winSize = d.winSize();
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);

    QM_App* app = QM_App::share();
    if (app->loadPending) {
        app->loadPending = false;
        if (app->isHaveSaveFile())
            app->loadGame();
        else
            app->initGame();
        app->payments.resume();
    }

    if (app->menuMusicPending && app->musicOn) d.audio().playMusic(kMenuMusic, true);
    for (const char* effect : MENU_EFFECTS) d.audio().preloadEffect(effect);
    for (const char* atlas : MENU_ATLASES) d.frames().addSheet(atlas);

    background = kite::Sprite::createWithFile("menu_bg.jpg");
    if (background) {
        background->setAnchorPoint({0.5f, 0});
        background->setPosition(winSize.width / 2, 0);
        addChild(background, 0);
    }
    buttons::make(buttons::kFrame, {.name = "enter_game.png",
                                    .parent = this,
                                    .position = {winSize.width / 2, winSize.height - 544},
                                    .anchor = {0.5f, 1},
                                    .callback = [this](kite::Node* sender) { menuRole(sender); },
                                    .visible = true,
                                    .z = 10,
                                    .tag = kStartTag});
    return true;
}

void QM_Menu::menuRole(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    kite::log("menuRole");
    flow::follow(flow::Trigger::menuRole);
}

void QM_Menu::onEntryDone() {
    QM_Screen::onEntryDone();
    checkDailyReward();
}

// A new calendar day opens the daily reward. Whole dates are compared, so the turn of the year
// is a day like any other; a save from before dates were kept falls back to the day of the year.
// The cycle is settled before the dialog is made, so the dialog shows what collecting pays.
void QM_Menu::checkDailyReward() {
    QM_App* app = QM_App::share();
    const kite::CalendarDate date = kite::today();
    const int today = kite::dayOfYear(date);
    const int todayDate = static_cast<int>(kite::daysSinceEpoch(date));
    kite::log("day = %d", today);

    if (app->firstDay) {
        kite::log("game_first_day");
        app->rewardIndex = 0;
        app->lastDay = today;
        app->lastDate = todayDate;
        {
            QM_App::SaveBatch batch;
            app->saveField(saved::Field::rewardIndex);
            app->saveField(saved::Field::lastDay);
            app->saveField(saved::Field::lastDate);
        }
        openDailyReward(dialog_z::kFirstDayReward);
        return;
    }

    const int gap = app->lastDate > 0 ? todayDate - app->lastDate : today - app->lastDay;
    if (gap < 1) return;
    kite::log(gap == 1 ? "add_li_bao1" : "add_li_bao2");
    // The new day is saved when the reward is collected, so leaving without collecting offers it again.
    app->lastDay = today;
    app->lastDate = todayDate;
    if (gap > 1) {
        app->rewardIndex = 0;  // a missed day starts the cycle again
        app->saveField(saved::Field::rewardIndex);
    }
    openDailyReward(dialog_z::kDialog);
}

void QM_Menu::openDailyReward(int z) {
    if (QM_Eday* dialog = QM_Eday::createNode())
        addChild(dialog, z);
    else
        kite::warn("QM_Menu: the daily reward dialog could not be made");
}

void QM_Menu::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
    if (kite::JavaSide* java = kite::javaSide()) java->keyExit();
}

void QM_Menu::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}
