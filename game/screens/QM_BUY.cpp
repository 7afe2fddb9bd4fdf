/*
 * Asks for confirmation of one entry of BUY_OFFERS and settles the payment. Cancel leads to
 * closeLayer and confirm to gamePress, which opens the tip or takes the price, saves the balance
 * and posts the notice. Both ways of closing pass through onExit, where the dismissal hook fires
 * unless gamePress has dropped it.
 */
#include "game/screens/QM_BUY.h"

#include <cassert>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "game/screens/QM_TS.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/DialogZ.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"

QM_BUY* QM_BUY::createNode(int kind, std::function<void()> onDismissed) {
    QM_BUY* dialog = screen::create<QM_BUY>(kind);
    // Attached after creation, so a dialog that could not be built returns null without running
    // the call-back.
    if (dialog) dialog->dismissed = DismissHook(std::move(onDismissed));
    return dialog;
}

bool QM_BUY::initRes(int offer) {
    assert(offer >= 0 && offer < static_cast<int>(BUY_OFFERS.size()));
    if (!initLayer()) return false;
    kind = offer;
    setKeypadEnabled(true);
    setTouchEnabled(true, kPriority, true);

    QM_App* app = QM_App::share();
    kite::Size win = kite::Director::shared().winSize();
    // The casts cut the corner to whole points: a width of 1137 gives 348.5, which becomes 348.
    const kite::Vec2 base{static_cast<float>(static_cast<int>(win.width / 2 - 220)),
                          static_cast<float>(static_cast<int>(win.height / 2 + 140))};

    addChild(kite::ColorLayer::create({0, 0, 0, 200}, win), 0);
    app->addImage(this, "ts_buy0.png", base, {0, 1}, 0, -1, false);
    auto addButton = [this, base](const char* frame, kite::Vec2 offset, int tag) {
        if (QM_Bsp* b = QM_Bsp::createNode(frame)) {
            b->setAnchorPoint({0, 1});
            b->setPosition(base + offset);
            addChild(b, 1, tag);
        }
    };
    addButton("ts_buy1.png", {35, -168}, kCancelTag);
    addButton("ts_buy2.png", {235, -168}, kConfirmTag);
    app->addString(this, BUY_OFFERS[kind].text, 30, {0, 0, 0}, {win.width / 2, base.y - 95}, {0.5f, 1}, 1,
                   kTextTag);
    return true;
}

bool QM_BUY::onTouchBegan(const kite::Touch& touch) {
    bsp_touch::beganFirst(this, {kCancelTag, kConfirmTag}, touch.location);
    return true;  // modal: nothing under the dialog is touched
}

void QM_BUY::onTouchEnded(const kite::Touch& touch) {
    bsp_touch::ended(this, {kCancelTag, kConfirmTag}, touch.location, [this](int tag) {
        if (tag == kCancelTag)
            closeLayer();
        else
            gamePress(kind);
    });
}

void QM_BUY::onTouchCancelled(const kite::Touch&) {
    bsp_touch::cancelled(this, {kCancelTag, kConfirmTag});
}

void QM_BUY::gamePress(int offer) {
    QM_App* app = QM_App::share();
    const int price = BUY_OFFERS[offer].price;
    // Gold equal to the price is enough and leaves a balance of 0.
    if (app->gold < price) {
        makeTS();
        return;
    }
    app->tw_playEffect("buy_item.wav");
    app->gold -= price;
    app->saveField(saved::Field::gold);
    dismissed.drop();  // the purchase is reported, not dismissed
    // The hook must be dropped before this call, since onExit fires it.
    onExit();
    kite::Director::shared().notifications().post(note::kAddBuyUI);
}

void QM_BUY::closeLayer() {
    onExit();
}

void QM_BUY::makeTS() {
    addChild(QM_TS::createNode(1), dialog_z::kTopDialog);
}

void QM_BUY::onExit() {
    QM_Screen::onExit();
    // closeLayer calls onExit directly and removal from the scene may call it again; the hook
    // empties itself, so the opener hears of it once.
    dismissed.fire();
}
