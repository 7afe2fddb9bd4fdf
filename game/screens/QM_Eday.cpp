#include "game/screens/QM_Eday.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/state/Economy.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/state/Wallet.h"
#include "game/ui/QM_Bsp.h"

namespace {

// The seven days of the cycle on the panel's picture: plates from the left, measured from the panel's
// top left.
constexpr kite::Vec2 kFirstDayPlate{20, 259};
constexpr kite::Size kDayPlate{38, 42};
constexpr float kDayStep = 42;

}  // namespace

bool QM_Eday::initRes() {
    if (!initLayer()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true, kPriority, true);

    QM_App* app = QM_App::share();
    kite::Size win = kite::Director::shared().winSize();
    const kite::Vec2 base{static_cast<float>(static_cast<int>(win.width / 2 - 159)),
                          static_cast<float>(static_cast<int>(win.height / 2 + 203))};

    addChild(kite::ColorLayer::create({0, 0, 0, 200}, win), 0);
    panel = app->addImage(this, "ui_day0.png", base, {0, 1}, 1, -1, false);
    app->addNum(this, dailyRewardTable[app->rewardIndex], "num_gk2.png", base + kite::Vec2{110, -210}, {0, 1},
                5, -1);
    if (panel) showDays(app->rewardIndex);
    if (QM_Bsp* collect = QM_Bsp::createNode("ui_day1.png")) {
        collect->setAnchorPoint({0, 1});
        collect->setPosition(base + kite::Vec2{18, -306});
        addChild(collect, 2, kCollectTag);
    }
    return true;
}

// Today's day is picked out and the days collected before it in this cycle are ticked, so day 3 and
// day 7 look different before the amount is read.
void QM_Eday::showDays(int today) {
    QM_App* app = QM_App::share();
    const float top = panel->contentSize().height;
    for (int day = 0; day < static_cast<int>(dailyRewardTable.size()); ++day) {
        const float left = kFirstDayPlate.x + kDayStep * static_cast<float>(day);
        const kite::Vec2 centre{left + kDayPlate.width / 2, top - kFirstDayPlate.y - kDayPlate.height / 2};
        if (day == today)
            app->addImage(panel, "ui_day2.png", centre, {0.5f, 0.5f}, 2, kTodayTag, false);
        else if (day < today)
            app->addImage(panel, "ui_day3.png",
                          centre + kite::Vec2{kDayPlate.width / 2 - 6, -kDayPlate.height / 2 + 6},
                          {0.5f, 0.5f}, 2, kTickTag + day, false);
    }
}

bool QM_Eday::onTouchBegan(const kite::Touch& touch) {
    bsp_touch::began(this, {kCollectTag}, touch.location);
    return true;  // modal: nothing under the dialog is touched
}

void QM_Eday::onTouchEnded(const kite::Touch& touch) {
    bsp_touch::ended(this, {kCollectTag}, touch.location, [this](int) { getReward(); });
}

void QM_Eday::onTouchCancelled(const kite::Touch&) {
    bsp_touch::cancelled(this, {kCollectTag});  // a lost finger collects nothing
}

// Paying and advancing the cycle are one transaction: a reward is never paid without the cycle
// moving on, nor the cycle moved on without paying.
void QM_Eday::getReward() {
    kite::log("getReward");
    QM_App* app = QM_App::share();
    wallet::credit(*app, wallet::Currency::gold, dailyRewardTable[app->rewardIndex], [app] {
        if (app->rewardIndex == 0) {
            app->firstDay = false;
            app->saveField(saved::Field::firstDay);
        }
        app->rewardIndex = app->rewardIndex >= 6 ? 0 : app->rewardIndex + 1;
        app->saveField(saved::Field::rewardIndex);
        app->saveField(saved::Field::lastDay);
        app->saveField(saved::Field::lastDate);
    });
    onExit();  // closes the dialog; the empty layer stays on the menu until the menu goes
}
