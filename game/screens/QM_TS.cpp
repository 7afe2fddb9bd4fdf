/*
 * Puts up a modal tip whose contents come from one table row, picked by kind. Touches go to its
 * two buttons and end in closeLayer or gamePress, and either way the tip comes down through
 * onExit. The difference is the dismiss hook: closing lets it run, while going to the shop drops
 * it and posts a notification instead.
 */
#include "game/screens/QM_TS.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/state/QM_App.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"
#include "game/ui/Strings.h"

namespace {

// A row has either a picture or words; when message is set, words keeps its default and is not
// read.
struct TipKind {
    int kind;
    const char* message;  // the pack's picture of the words; nullptr: the words come from the strings
    bool offersShop;      // the action button leads to the gold shop
    strings::Text words = strings::Text::count;
};

constexpr TipKind TS_KINDS[]{
    {0, "ts1.png", true},   // gold short for the weapon
    {1, "ts1.png", true},   // gold short in the purchase dialog: the shop opens over the dialog
    {10, "ts4.png", true},  // diamonds short for a dragon
    {QM_TS::kProgressNotKept, nullptr, false, strings::Text::progressNotKept},
};

// Returns nullptr for a kind without a row. initRes refuses such a kind, so a tip that was built
// has one.
const TipKind* tipKind(int kind) {
    for (const TipKind& k : TS_KINDS)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

// The hook is set only on a finished tip, so when creation fails the caller gets nullptr and
// onDismissed never runs.
QM_TS* QM_TS::createNode(int kind, std::function<void()> onDismissed) {
    QM_TS* tip = screen::create<QM_TS>(kind);
    if (tip) tip->dismissed = DismissHook(std::move(onDismissed));
    return tip;
}

bool QM_TS::initRes(int tip) {
    const TipKind* k = tipKind(tip);
    if (!k) {
        kite::warn("QM_TS::initRes: no tip of kind %d", tip);
        return false;
    }
    if (!initLayer()) return false;
    kind = tip;
    setKeypadEnabled(true);
    setTouchEnabled(true, kPriority, true);

    QM_App* app = QM_App::share();
    kite::Size win = kite::Director::shared().winSize();
    // The panel's top left corner, cut to whole units: a width of 721 gives 360.5 - 256 = 104.5,
    // stored as 104. The buttons are children of this layer, so they are offset from here,
    // downwards as negative y.
    const kite::Vec2 base{static_cast<float>(static_cast<int>(win.width / 2 - 256)),
                          static_cast<float>(static_cast<int>(win.height / 2 + 234))};

    addChild(kite::ColorLayer::create({0, 0, 0, 200}, win), 0);
    kite::Sprite* panel = app->addImage(this, "ts_bg.png", base, {0, 1}, 0, -1, false);
    const kite::Size ps = panel ? panel->contentSize() : kite::Size{};
    if (QM_Bsp* close = QM_Bsp::createNode("ts_close.png")) {
        close->setAnchorPoint({0.5f, 0.5f});
        close->setPosition(base + kite::Vec2{ps.width - 20, -20});
        addChild(close, 1, kCloseTag);
    }
    if (QM_Bsp* action = QM_Bsp::createNode("ts0.png")) {
        action->setAnchorPoint({0.5f, 1});
        action->setPosition(base + kite::Vec2{ps.width / 2, -300});
        action->setVisible(k->offersShop);
        addChild(action, 1, kActionTag);
    }
    // The message is a child of the panel, so it counts from the panel's lower left corner, unlike
    // the buttons.
    const kite::Vec2 messageAt{ps.width / 2, ps.height - 120};
    if (panel && k->message)
        app->addImage(panel, k->message, messageAt, {0.5f, 1}, 1, kMessageTag, false);
    else if (panel)
        app->addString(panel, strings::text(k->words), 30, label_colours::kTip, messageAt, {0.5f, 1}, 1,
                       kMessageTag);
    return true;
}

bool QM_TS::onTouchBegan(const kite::Touch& touch) {
    bsp_touch::beganFirst(this, {kCloseTag, kActionTag}, touch.location);
    return true;  // modal: nothing under the tip is touched
}

void QM_TS::onTouchEnded(const kite::Touch& touch) {
    bsp_touch::ended(this, {kCloseTag, kActionTag}, touch.location, [this](int tag) {
        if (tag == kCloseTag)
            closeLayer();
        else
            gamePress(kind);
    });
}

void QM_TS::onTouchCancelled(const kite::Touch&) {
    bsp_touch::cancelled(this, {kCloseTag, kActionTag});
}

// The kind must have a row, because the lookup is used unchecked; onTouchEnded passes the stored
// kind, which initRes has already looked up.
void QM_TS::gamePress(int tip) {
    if (!tipKind(tip)->offersShop) {
        closeLayer();
        return;
    }
    // This has to precede onExit, which fires whatever hook is left. The post comes last, so the
    // tip has been taken down when an observer responds.
    dismissed.drop();  // the shop is asked for, not dismissed
    onExit();
    kite::Director::shared().notifications().post(note::kAddBuyGold);
}

void QM_TS::closeLayer() {
    onExit();
}

// Closing and removal both pass through here, so both run the callback, and it runs after the base
// class has done its part.
void QM_TS::onExit() {
    QM_Screen::onExit();
    dismissed.fire();
}
