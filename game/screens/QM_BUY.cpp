/*
 * Asks the player to confirm buying one offer for gold. initRes keeps the offer's index in kind,
 * and the confirm button hands it to gamePress, which pays and posts kAddBuyUI for the opener. If
 * the payment fails, a tip opens instead, and the dialog listens for kAddBuyGold to open the gold
 * shop. Cancelling and buying both go through onExit, which reports a dismissal unless the
 * purchase dropped the hook first.
 */
#include "game/screens/QM_BUY.h"

#include <array>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_TS.h"
#include "game/state/QM_App.h"
#include "game/state/Wallet.h"
#include "game/ui/DialogZ.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"
#include "game/ui/Refuse.h"
#include "game/ui/Strings.h"

namespace {

// The offer's words around its price, by the goods (BuyGoods order).
constexpr std::array OFFER_TEXTS{strings::Text::buyLifeSlot, strings::Text::buyBomb};

}  // namespace

std::string QM_BUY::offerText(const BuyOffer& offer) {
    char text[96];
    // The text serves as the format, so each one needs exactly one conversion, matching the
    // price's type. Anything beyond 95 characters is cut off.
    std::snprintf(text, sizeof text, strings::text(OFFER_TEXTS[static_cast<std::size_t>(offer.goods)]),
                  offer.price);
    return text;
}

QM_BUY* QM_BUY::createNode(int kind, std::function<void()> onDismissed) {
    QM_BUY* dialog = screen::create<QM_BUY>(kind);
    // Set after creation has succeeded, so a dialog that could not be made never calls
    // onDismissed.
    if (dialog) dialog->dismissed = DismissHook(std::move(onDismissed));
    return dialog;
}

bool QM_BUY::initRes(int offer) {
    // The index is checked before it is stored, because kind later indexes BUY_OFFERS unchecked.
    if (refuseIndex(offer, BUY_OFFERS.size(), "QM_BUY::initRes") || !initLayer()) return false;
    kind = offer;
    setKeypadEnabled(true);
    setTouchEnabled(true, kPriority, true);

    QM_App* app = QM_App::share();
    kite::Size win = kite::Director::shared().winSize();
    // The upper-left corner from which the buttons are offset, cut to whole points: a width of
    // 1137 gives 348.5, stored as 348.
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
    app->addString(this, offerText(BUY_OFFERS[kind]).c_str(), 30, label_colours::kOffer,
                   {win.width / 2, base.y - 95}, {0.5f, 1}, 1, kTextTag);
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

// The opener delivers the goods while the payment's batch is open: the gold paid and the goods
// commit together.
void QM_BUY::gamePress(int offer) {
    if (refuseIndex(offer, BUY_OFFERS.size(), "QM_BUY::gamePress")) return;
    QM_App* app = QM_App::share();
    // The call-back's order matters: onExit fires the dismissal hook, so the hook is dropped
    // before it. Nothing after onExit uses the dialog's members.
    const bool bought = wallet::spend(*app, wallet::Currency::gold, BUY_OFFERS[offer].price, [this, app] {
        app->tw_playEffect("buy_item.wav");
        dismissed.drop();  // the purchase is reported, not dismissed
        onExit();
        kite::Director::shared().notifications().post(note::kAddBuyUI);
    });
    // A failed payment leaves the dialog open beneath the tip, ready for another try.
    if (!bought) makeTS();
}

void QM_BUY::closeLayer() {
    onExit();
}

// The tip's way to the gold shop opens the shop over this dialog, which stays for the purchase.
void QM_BUY::makeTS() {
    kite::NotificationHub& hub = kite::Director::shared().notifications();
    // Subscribed before the tip exists. The subscription ends when the tip is dismissed or cannot
    // be made, when the shop opens, or when this dialog exits.
    hub.addObserver(this, note::kAddBuyGold, [this] { openShop(); });
    QM_TS* tip = QM_TS::createNode(
        1, [this] { kite::Director::shared().notifications().removeObserver(this, note::kAddBuyGold); });
    if (tip)
        addChild(tip, dialog_z::kTopDialog);
    else
        hub.removeObserver(this, note::kAddBuyGold);
}

void QM_BUY::openShop() {
    // Unsubscribed first, so a repeated notification cannot open a second shop.
    kite::Director::shared().notifications().removeObserver(this, note::kAddBuyGold);
    if (QM_Gold* shop = QM_Gold::createNode())
        addChild(shop, dialog_z::kOverTopDialog);
    else
        kite::log("QM_BUY: the gold shop could not be made");
}

void QM_BUY::onExit() {
    // Covers an exit while the tip is still open; the observer holds this dialog's pointer and
    // must not outlast it.
    kite::Director::shared().notifications().removeObserver(this, note::kAddBuyGold);
    QM_Screen::onExit();
    // Fired last, as the opener's call-back may remove the dialog.
    dismissed.fire();
}
