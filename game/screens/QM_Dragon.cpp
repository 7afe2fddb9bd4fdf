/*
 * Sells dragons for diamonds and switches the one in use, redrawing all the cards after each
 * change. The cards are drawn from roleOpen and roleIndex, so the handlers change and save those
 * fields and then call rebuildCards instead of editing a card. A purchase that cannot be paid goes
 * through makeTs to a tip, whose offer arrives as a notification and opens the gold shop; further
 * notifications bring the new balances back to the labels. onExit removes whatever observers are
 * still registered.
 */
#include "game/screens/QM_Dragon.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_TS.h"
#include "game/state/Economy.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/state/Wallet.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogZ.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Notifications.h"
#include "game/ui/Refuse.h"

using kite::Vec2;

namespace {

constexpr int kShortDiamondsTip = 10;

}  // namespace

bool QM_Dragon::initRes() {
    if (!initLayer()) return false;
    kite::Director& d = kite::Director::shared();
    QM_App* app = QM_App::share();
    winSize = d.winSize();
    const float w = winSize.width, h = winSize.height;
    d.frames().addSheet("ui0.plist");
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);

    if (kite::Sprite* bg = kite::Sprite::createWithFile("game_bg.jpg")) {
        bg->setPosition(w / 2, h / 2);
        addChild(bg, 0);
    }
    app->addImage(this, "dra_ui0.png", {5, h - 100}, {0, 1}, 10, kPanelTag, false);
    // The first page comes up first, so the left arrow starts hidden and the right one visible;
    // makePage swaps them.
    addBTN("dra_ui3.png", this, {22, h - 366}, {0, 1}, &QM_Dragon::makePage, false, 12, kLeftArrowTag);
    addBTN("dra_ui4.png", this, {998, h - 366}, {0, 1}, &QM_Dragon::makePage, true, 12, kRightArrowTag);

    page = 0;
    // creatMenu puts the cards on this layer and shows the current page, so both the layer and
    // page must be set before it runs.
    cardLayer = kite::Layer::create();
    addChild(cardLayer, 11);
    creatMenu();

    addBTN("dra_ui9.png", this, {914, h - 111}, {0, 1}, &QM_Dragon::makeClose, true, 20, kCloseTag);
    app->addImage(this, "game_ui0.png", {324, h - 18}, {0, 1}, 20, kPanelTag, false);
    addBTN("game_ui1.png", this, {620, h - 20}, {0, 1}, &QM_Dragon::addBuyGold, true, 21, kGoldPlusTag);
    addBTN("game_ui1.png", this, {982, h - 20}, {0, 1}, &QM_Dragon::addBuyGold, true, 21, kDiamondPlusTag);
    // The two balance labels carry tags of their own because showBalances finds them by tag.
    app->addNumTTF(this, app->gold, 30, label_colours::kBalance, {770, h - 35}, {0, 1}, 22, kGoldTag);
    app->addNumTTF(this, app->diamonds, 30, label_colours::kBalance, {420, h - 35}, {0, 1}, 22, kDiamondTag);
    // A payment credited while the shop is up shows at once, not when the shop closes.
    kite::Director::shared().notifications().addObserver(this, note::kBalancesChanged,
                                                         [this] { showBalances(); });
    return true;
}

// addCard leaves each card hidden and showPage reveals those of the current page. The layer must
// be empty on entry, or a second set with the same tags would join the first; rebuildCards clears
// it for that reason.
void QM_Dragon::creatMenu() {
    for (int i = 0; i < QM_App::kDragons; ++i) addCard(i);
    showPage();
}

// A card: the dragon, its name and skill, and either the lock with the buy button and price, the
// choose button, or the in-use mark.
void QM_Dragon::addCard(int dragon) {
    QM_App* app = QM_App::share();
    const bool owned = app->roleOpen[dragon];
    kite::Sprite* card = app->addImage(cardLayer, owned ? "dra_ui1.png" : "dra_ui2.png",
                                       {kCardStep * dragon + kCardX, winSize.height - 210}, {0, 1}, 1,
                                       kCardTag + dragon, false);
    if (!card) return;
    // Hidden until showPage places it: card 3 is made at 310 * 3 + 78 = 1008 and moves to 698 when
    // the second page shows.
    card->setVisible(false);
    const float cw = card->contentSize().width, ch = card->contentSize().height;
    char frame[32];

    std::snprintf(frame, sizeof frame, "dragon%d.png", dragon);
    app->addImage(card, frame, {cw / 2, winSize.height - 410}, {0.5f, 0.5f}, 2, kPictureTag, false);
    app->addString(card, strings::text(DRAGON_SKILL[dragon]), 24, label_colours::kSkill,
                   {cw / 2, winSize.height - 520}, {0.5f, 1}, 1, kSkillTag);
    std::snprintf(frame, sizeof frame, "dragon_n%d.png", dragon);
    app->addImage(card, frame, {cw / 2, ch - 8}, {0.5f, 1}, 2, kPictureTag, false);
    // Made on every card but shown below just for an owned dragon that is not in use. makeDragon
    // takes whatever dragon the tag names, so a locked card must keep this button hidden.
    kite::Menu* choose = addBTN("dra_ui10.png", card, {44, ch - 294}, {0, 1}, &QM_Dragon::makeDragon, false,
                                1, kChooseTag + dragon);

    if (!owned) {
        app->addImage(card, "dra_ui5.png", {cw / 2, ch - 100}, {0.5f, 1}, 3, kLockTag, false);
        // Tags overlap on a card: for dragon 0 the buy button, the lock and the price all have 10.
        // dealBuy reads the tag from its sender and nothing here looks these children up, so a new
        // lookup would need tags of its own.
        addBTN("dra_ui7.png", card, {44, ch - 296}, {0, 1}, &QM_Dragon::dealBuy, true, 1, kBuyTag + dragon);
        app->addNumTTF(card, DRAGON_PRICE[dragon], 24, label_colours::kPrice, {94, ch - 311}, {0, 1}, 1,
                       kPriceTag);
    } else if (app->roleIndex != dragon) {
        if (choose) choose->setVisible(true);
    }
    if (app->roleIndex == dragon)
        app->addImage(card, "dra_ui8.png", {186, ch - 2}, {0, 1}, 3, kInUseTag, false);
}

void QM_Dragon::showPage() {
    for (int i = 0; i < QM_App::kDragons; ++i)
        if (kite::Node* card = cardLayer->childByTag(kCardTag + i)) card->setVisible(false);
    // Page 0 shows cards 0 to 2 and page 1 cards 1 to 3, so two cards are on both. On page 1 card
    // 2 lands at (2 - 1) * 310 + 78 = 388. A card whose picture could not be made is skipped.
    for (int j = page; j < page + kCardsShown; ++j) {
        kite::Node* card = cardLayer->childByTag(kCardTag + j);
        if (!card) continue;
        card->setPosition((j - page) * kCardStep + kCardX, winSize.height - 210);
        card->setVisible(true);
    }
}

// page is not reset, so the player stays on the same page after buying or choosing.
void QM_Dragon::rebuildCards() {
    cardLayer->removeAllChildren(true);
    creatMenu();
}

void QM_Dragon::makePage(kite::Node* sender) {
    QM_App::share()->tw_playEffect("click.wav");
    // The arrows name a page instead of stepping by one, so page cannot leave 0 and 1.
    page = sender->tag() == kLeftArrowTag ? 0 : 1;
    if (kite::Node* left = childByTag(kLeftArrowTag)) left->setVisible(page == 1);
    if (kite::Node* right = childByTag(kRightArrowTag)) right->setVisible(page == 0);
    showPage();
}

// Buying does not choose the dragon: the card then offers the choose button. Paid and owned commit
// together: a dragon is never paid for without being owned.
void QM_Dragon::dealBuy(kite::Node* sender) {
    if (kite::refuseNull(sender, "QM_Dragon::dealBuy")) return;
    // Tag 12 gives dragon 2. It is read first because rebuildCards removes the card this button
    // sits on.
    const int dragon = sender->tag() - kBuyTag;
    if (refuseIndex(dragon, DRAGON_PRICE.size(), "QM_Dragon::dealBuy")) return;
    QM_App* app = QM_App::share();
    // The sound, the ownership and its save sit in the callback, so they belong to a purchase that
    // is paid; a false result leads to the tip instead.
    const bool bought = wallet::spend(*app, wallet::Currency::diamonds, DRAGON_PRICE[dragon], [app, dragon] {
        app->tw_playEffect("buy_item.wav");
        app->roleOpen[dragon] = true;
        app->saveField(saved::Field::roleOpen, dragon);
    });
    if (!bought) {
        makeTs(1);
        return;
    }
    showBalances();
    rebuildCards();
}

void QM_Dragon::makeDragon(kite::Node* sender) {
    QM_App* app = QM_App::share();
    app->tw_playEffect("click.wav");
    // roleIndex is the one record of the dragon in use, so overwriting it also releases the former
    // one. The rebuild then moves the in-use mark and gives the former card its choose button
    // back.
    app->roleIndex = sender->tag() - kChooseTag;
    app->saveField(saved::Field::roleIndex);
    rebuildCards();
}

void QM_Dragon::makeClose(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    flow::follow(flow::Trigger::makeClose);
}

// The screen listens for the tip's offer only while the tip is open.
void QM_Dragon::makeTs(int k) {
    if (k != 1) return;
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    // Registered before the tip is made, so its offer finds a listener; the callback handed to the
    // tip takes the observer away again.
    notes.addObserver(this, note::kAddBuyGold, [this] { addBuyGold(nullptr); });
    QM_TS* tip = QM_TS::createNode(kShortDiamondsTip, [this] {
        kite::Director::shared().notifications().removeObserver(this, note::kAddBuyGold);
    });
    // Without a tip that callback has nobody to run it, so the observer is removed here.
    if (!tip) {
        notes.removeObserver(this, note::kAddBuyGold);
        return;
    }
    addChild(tip, dialog_z::kTopDialog);
}

void QM_Dragon::addBuyGold(kite::Node*) {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    // Reached from both plus buttons and from the tip's notification, which passes null, so the
    // sender must stay unused. Dropping the tip's observer first keeps a repeated offer from
    // opening a second shop.
    notes.removeObserver(this, note::kAddBuyGold);
    QM_Gold* shop = QM_Gold::createNode();
    if (!shop) return;
    // Added after the null check, so a shop that could not be made leaves no observer waiting.
    notes.addObserver(this, note::kRefreshGold, [this] { refrushGold(nullptr); });
    addChild(shop, dialog_z::kDialog);
}

void QM_Dragon::refrushGold(kite::Node*) {
    // Answers one refresh for each opening of the shop; addBuyGold registers it anew the next
    // time.
    kite::Director::shared().notifications().removeObserver(this, note::kRefreshGold);
    showBalances();
}

void QM_Dragon::showBalances() {
    const QM_App* app = QM_App::share();
    // A label that is absent or of another type gives null from the cast and is skipped.
    if (auto* gold = dynamic_cast<kite::TextLabel*>(childByTag(kGoldTag)))
        gold->setString(std::to_string(app->gold));
    if (auto* diamonds = dynamic_cast<kite::TextLabel*>(childByTag(kDiamondTag)))
        diamonds->setString(std::to_string(app->diamonds));
}

// The observers' callbacks hold a pointer to this screen, so they must go before it does. All
// three are removed whatever the state, since the screen can leave with a tip or the shop still
// open.
void QM_Dragon::onExit() {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    notes.removeObserver(this, note::kAddBuyGold);
    notes.removeObserver(this, note::kRefreshGold);
    notes.removeObserver(this, note::kBalancesChanged);
    QM_Screen::onExit();
}

kite::Menu* QM_Dragon::addBTN(const char* frame, kite::Node* parent, Vec2 position, Vec2 anchor,
                              void (QM_Dragon::*callback)(kite::Node*), bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFrame, this, callback, frame, parent, position, anchor, visible, z,
                              tag);
}
