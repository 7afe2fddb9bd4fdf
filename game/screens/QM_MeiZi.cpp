/*
 * Builds the screen where the player prepares for battle from one table, then keeps its figures in
 * step with QM_App, which holds the balances, stocks and levels. The labels are found again by
 * tag, so a tag in the table and its use in the methods must agree. A weapon upgrade is paid for
 * here through the wallet, while bombs and life slots go through a dialog that reports back by
 * notification. Such an observation is added before its dialog is made and removed once it has
 * answered, when the dialog's call-back runs or when the dialog could not be made. onExit removes
 * whatever is left.
 */
#include "game/screens/QM_MeiZi.h"

#include <array>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/app/ScreenFlow.h"
#include "game/battle/content/BattleRules.h"
#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_Set.h"
#include "game/screens/QM_TS.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/state/Wallet.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogZ.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Notifications.h"

using kite::Vec2;

namespace {

// The kind decides which fields of an Element initRes reads. WeaponPicture and LifeSlots use no
// picture name, and Dragon takes its picture as a format string.
enum class Part { Background, Frame, Button, Digits, Number, WeaponPicture, LifeSlots, Dragon };
// The record's figure a digit or number element shows.
enum class Shows { Nothing, BombStock, ShownLevel, Price, Gold, Diamonds };

struct Element {
    Part part;
    const char* picture;
    float x, fromTop;  // at (x, H − fromTop)
    Vec2 anchor;
    int z;
    int tag;
    // Read for Part::Button alone.
    void (QM_MeiZi::*handler)(kite::Node*) = nullptr;
    // Read for Part::Digits and Part::Number alone.
    Shows shows = Shows::Nothing;
};

// Hangs an element down and to the right from its point, which suits positions measured from the
// top.
constexpr Vec2 kCorner{0, 1};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr int kNoTag = kite::Node::kNoTag;
constexpr float kNumberSize = 30;
// Shares the dialog's kind numbers with the life-slot offers, which openHp passes counted from 0.
constexpr int kBombOffer = 3;
constexpr int kTipWithShopOffer = 0;

// The screen, bottom to top in the order it is built.
constexpr std::array MEIZI_LAYOUT{
    Element{Part::Background, "game_bg.jpg", 0, 0, kMiddle, 0, kNoTag},
    Element{Part::Frame, "role_ui0.png", 5, 100, kCorner, 1, 1},
    Element{Part::Frame, "role_ui1.png", 612, 100, kCorner, 1, 1},
    Element{Part::Frame, "role_head0.png", 22, 211, kCorner, 2, 1},
    Element{Part::Button, "role_ui2.png", 752, 474, kCorner, 2, 1, &QM_MeiZi::makeGK},
    Element{Part::Button, "role_ui3.png", 614, 465, kCorner, 2, 1, &QM_MeiZi::makeSet},
    Element{Part::Button, "role_ui12.png", 20, 20, kCorner, 2, QM_MeiZi::kAchievementsTag, &QM_MeiZi::makeCj},
    Element{Part::Frame, "role_ui5.png", 309, 411, kCorner, 3, 1},
    Element{Part::Button, "all_bomb.png", 374, 472, kMiddle, 4, 1, &QM_MeiZi::makeAddBomb},
    Element{Part::Digits, "num_gk2.png", 319, 421, kCorner, 4, QM_MeiZi::kBombStockTag, nullptr,
            Shows::BombStock},
    Element{Part::Frame, "role_ui5.png", 448, 411, kCorner, 3, 1},
    Element{Part::Frame, "role_ui11.png", 302, 231, kCorner, 1, 1},
    Element{Part::Frame, "role_ui9.png", 310, 234, kCorner, 3, 1},
    Element{Part::Digits, "num_wq_lv.png", 362, 240, kCorner, 4, QM_MeiZi::kWeaponLevelTag, nullptr,
            Shows::ShownLevel},
    Element{Part::WeaponPicture, nullptr, 383, 314, kMiddle, 3, QM_MeiZi::kWeaponPictureTag},
    Element{Part::Button, "role_ui8.png", 477, 272, kCorner, 3, QM_MeiZi::kUpgradeTag, &QM_MeiZi::makeWqUp},
    Element{Part::Frame, "role_ui10.png", 453, 235, kCorner, 3, QM_MeiZi::kPriceBackdropTag},
    Element{Part::Number, nullptr, 489, 239, kCorner, 4, QM_MeiZi::kPriceTag, nullptr, Shows::Price},
    Element{Part::LifeSlots, nullptr, 0, 0, kCorner, 3, kNoTag},
    Element{Part::Dragon, "dragon%d.png", 832, 282, kMiddle, 10, QM_MeiZi::kDragonTag},
    Element{Part::Button, "role_ui4.png", 702, 363, kCorner, 2, 1, &QM_MeiZi::makeDragon},
    Element{Part::Frame, "game_ui0.png", 324, 18, kCorner, 2, 1},
    Element{Part::Button, "game_ui1.png", 620, 20, kCorner, 3, QM_MeiZi::kDiamondPlusTag,
            &QM_MeiZi::addBuyGold},
    Element{Part::Button, "game_ui1.png", 982, 20, kCorner, 3, QM_MeiZi::kGoldPlusTag, &QM_MeiZi::addBuyGold},
    Element{Part::Number, nullptr, 770, 35, kCorner, 4, QM_MeiZi::kGoldTag, nullptr, Shows::Gold},
    Element{Part::Number, nullptr, 420, 35, kCorner, 22, QM_MeiZi::kDiamondTag, nullptr, Shows::Diamonds},
};

// Supplies the figures while the screen is being built; later changes go through showNumber with
// the value read afresh.
int figure(Shows shows) {
    const QM_App* app = QM_App::share();
    switch (shows) {
        case Shows::BombStock:
            return app->fireCount;
        case Shows::ShownLevel:
            // The record counts levels from 0 and the player from 1, so a stored 0 is shown as 1.
            // The price below is looked up by the stored level.
            return app->bulletLevel[0] + 1;
        case Shows::Price:
            return weaponUpgradePrice(app->bulletLevel[0]);
        case Shows::Gold:
            return app->gold;
        case Shows::Diamonds:
            return app->diamonds;
        // Listed instead of a default, so that a compiler can warn when a new enumerator has no
        // case.
        case Shows::Nothing:
            break;
    }
    return 0;
}

// Takes the stored level, counted from 0. If mainShotPicture answers 4, the frame is "1_4.png".
// The result is a std::string because the local buffer ends with the call.
std::string weaponFrame(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "1_%d.png", battle_rules::mainShotPicture(level));
    return name;
}

// Digits and TTF numbers both take the new figure as text.
void showNumber(kite::Node* label, int value) {
    const std::string text = std::to_string(value);
    // A null label fails both casts and ends in the warning, so callers may pass the result of
    // childByTag unchecked.
    if (auto* digits = dynamic_cast<kite::DigitLabel*>(label))
        digits->setString(text);
    else if (auto* number = dynamic_cast<kite::TextLabel*>(label))
        number->setString(text);
    else
        kite::warn("QM_MeiZi: no label to show %d", value);
}

kite::NotificationHub& notes() {
    return kite::Director::shared().notifications();
}

}  // namespace

bool QM_MeiZi::initRes() {
    if (!initLayer()) return false;
    kite::Director& d = kite::Director::shared();
    // Loaded before the table is walked, so that frames from this sheet can be found by name as
    // the elements are made.
    d.frames().addSheet("ui0.plist");
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);

    QM_App* app = QM_App::share();
    const kite::Size win = d.winSize();
    for (const Element& e : MEIZI_LAYOUT) {
        // In a window 640 high, a row with fromTop 100 lands at y = 540.
        const Vec2 at{e.x, win.height - e.fromTop};
        switch (e.part) {
            case Part::Background:
                if (kite::Sprite* bg = kite::Sprite::createWithFile(e.picture)) {
                    bg->setAnchorPoint(e.anchor);
                    // Centred on the window whatever its size; x and fromTop of this row are not
                    // used.
                    bg->setPosition(win.width / 2, win.height / 2);
                    addChild(bg, e.z, e.tag);
                }
                break;
            case Part::Frame:
                app->addImage(this, e.picture, at, e.anchor, e.z, e.tag, false);
                break;
            case Part::Button:
                addBTN(e.picture, this, at, e.anchor, e.handler, true, e.z, e.tag);
                break;
            case Part::Digits:
                app->addNum(this, figure(e.shows), e.picture, at, e.anchor, e.z, e.tag);
                break;
            case Part::Number:
                app->addNumTTF(this, figure(e.shows), kNumberSize, label_colours::kBalance, at, e.anchor, e.z,
                               e.tag);
                break;
            case Part::WeaponPicture:
                // The temporary string lasts until the end of this full expression, so the pointer
                // from c_str() holds for the whole call.
                app->addImage_ex(this, weaponFrame(app->bulletLevel[0]).c_str(), at, e.anchor, e.z, e.tag,
                                 false, 0.5f);
                break;
            case Part::LifeSlots:
                // The slots get a layer of their own so that createMenu can empty it without
                // touching the rest of the screen. It lies at the origin, so its children use
                // screen coordinates.
                lifeSlots = kite::Layer::create();
                lifeSlots->setPosition(0, 0);
                addChild(lifeSlots, e.z, e.tag);
                break;
            case Part::Dragon: {
                char name[32];
                // The table's "dragon%d.png" is filled in here: roleIndex 2 gives "dragon2.png".
                std::snprintf(name, sizeof name, e.picture, app->roleIndex);
                app->addImage(this, name, at, e.anchor, e.z, e.tag, false);
                break;
            }
        }
    }
    // These two look elements up by tag and fill lifeSlots, so they can run only after the whole
    // table is built. showWeapon also hides the upgrade elements when the weapon is already at the
    // top level.
    showWeapon();
    createMenu();
    // A payment credited while the shop is up shows at once, not when the shop closes.
    notes().addObserver(this, note::kBalancesChanged, [this] { showBalances(); });
    tellProgressNotKept();
    return true;
}

// Once a run, the player hears that what is won now will not be there next time.
void QM_MeiZi::tellProgressNotKept() {
    QM_App* app = QM_App::share();
    if (app->keepsProgress() || app->unkeptTipShown) return;
    if (QM_TS* tip = QM_TS::createNode(QM_TS::kProgressNotKept)) {
        // Set only once the tip exists; if it could not be made, the next visit to this screen
        // tries again.
        app->unkeptTipShown = true;
        addChild(tip, dialog_z::kTopDialog);
    }
}

// Redraws the gold and the life slots from the record, both at the start and after a slot is
// bought.
void QM_MeiZi::createMenu() {
    QM_App* app = QM_App::share();
    showNumber(childByTag(kGoldTag), app->gold);
    // Without this, a slot just bought would keep its old button beside the new picture.
    lifeSlots->removeAllChildren(true);
    const float h = kite::Director::shared().winSize().height;
    for (int i = 0; i < kLifeSlots; ++i) {
        // Slots run downwards 50 points apart: the first at h − 225, the second at h − 275.
        const Vec2 at{36, h - 225 - 50.0f * i};
        // roleHp is a count of filled slots: with 3, slots 0 to 2 are plain pictures and the later
        // ones are buttons whose tags tell makeAddHp which was pressed.
        if (app->roleHp > i)
            app->addImage(lifeSlots, "role_ui6.png", at, kCorner, 3, 1, false);
        else
            addBTN("role_ui7.png", lifeSlots, at, kCorner, &QM_MeiZi::makeAddHp, true, 3, kFirstSlotTag + i);
    }
}

// The picture, the shown level and the next price follow the weapon level; at the top level there is
// nothing left to buy.
void QM_MeiZi::showWeapon() {
    const int level = QM_App::share()->bulletLevel[0];
    if (auto* picture = dynamic_cast<kite::Sprite*>(childByTag(kWeaponPictureTag)))
        picture->setDisplayFrame(kite::Director::shared().frames().findFrame(weaponFrame(level)));
    showNumber(childByTag(kWeaponLevelTag), level + 1);
    showNumber(childByTag(kPriceTag), weaponUpgradePrice(level));
    if (level < kTopWeaponLevel) return;
    // Nothing in this class shows these three again; a newly built screen starts with them visible
    // and comes through here once more.
    for (int tag : {kUpgradeTag, kPriceBackdropTag, kPriceTag})
        if (kite::Node* n = childByTag(tag)) n->setVisible(false);
}

void QM_MeiZi::makeWqUp(kite::Node*) {
    QM_App* app = QM_App::share();
    app->tw_playEffect("click.wav");
    // A reference into the record, so the increment inside the transaction changes the stored
    // level itself, which showWeapon then reads.
    int& level = app->bulletLevel[0];
    // Taken before the level rises and captured by value, so the statistics add exactly what was
    // charged and not the price of the following step.
    const int price = weaponUpgradePrice(level);
    if (level >= kTopWeaponLevel) {
        // The button is hidden at the top level; a press that still comes answers as a purchase
        // would and buys nothing.
        if (wallet::affords(*app, wallet::Currency::gold, price))
            app->tw_playEffect("buy_item.wav");
        else
            makeTs(1);
        return;
    }
    // The gold, what it bought and the statistics are one transaction.
    const bool bought = wallet::spend(*app, wallet::Currency::gold, price, [app, &level, price] {
        app->tw_playEffect("buy_item.wav");
        app->statTotalUseGold += price;
        app->saveField(saved::Field::statTotalUseGold);
        ++level;
        // Tested after the increment, so the step that reaches the top level is the one that sets
        // the flag.
        if (level == kTopWeaponLevel) {
            app->statWqMaxLv = 1;  // the achievement for a weapon at the top level counts this
            app->saveField(saved::Field::statWqMaxLv);
        }
        // Saved after the increment so that the new level is stored; the 0 is the index of the
        // element raised above.
        app->saveField(saved::Field::bulletLevel, 0);
    });
    // A purchase that did not go through leaves the figures alone and offers the gold shop through
    // the tip.
    if (!bought) {
        makeTs(1);
        return;
    }
    showNumber(childByTag(kGoldTag), app->gold);
    showWeapon();
}

void QM_MeiZi::makeAddBomb(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    openPurchase(kBombOffer, &QM_MeiZi::buyDjY);
}

// Runs when the dialog reports the purchase; it only delivers the bomb and charges nothing itself.
void QM_MeiZi::buyDjY() {
    kite::log("QM_MeiZi::buyDjY");
    // Removed first, so one opened offer delivers once and a later notification finds no observer.
    notes().removeObserver(this, note::kAddBuyUI);
    QM_App* app = QM_App::share();
    ++app->fireCount;
    app->saveField(saved::Field::fireCount);
    showNumber(childByTag(kBombStockTag), app->fireCount);
    showNumber(childByTag(kGoldTag), app->gold);
}

void QM_MeiZi::makeAddHp(kite::Node* sender) {
    QM_App::share()->tw_playEffect("click.wav");
    // createMenu numbers the tags from kFirstSlotTag, while the offers count from
    // kFirstSoldSlotTag: the first slot on sale is kind 0, the next kind 1.
    const int tag = sender ? sender->tag() : kNoTag;
    // The first two slots come with the game: their buttons only click.
    if (tag >= kFirstSoldSlotTag && tag < kFirstSlotTag + kLifeSlots) openHp(tag - kFirstSoldSlotTag);
}

void QM_MeiZi::openHp(int k) {
    openPurchase(k, &QM_MeiZi::hpOpenY);
}

void QM_MeiZi::hpOpenY() {
    kite::log("QM_MeiZi::hpOpenY");
    notes().removeObserver(this, note::kAddBuyUI);
    QM_App* app = QM_App::share();
    // Because slots are a count, one more turns the lowest remaining button into a picture when
    // createMenu redraws them.
    ++app->roleHp;
    app->saveField(saved::Field::roleHp);
    createMenu();
}

// "addBuyUI" is heard only while this offer's dialog is open, so each purchase reaches only the
// call-back of the offer that opened it.
void QM_MeiZi::openPurchase(int kind, void (QM_MeiZi::*delivered)()) {
    // Observed before the dialog is made, so that no answer can be missed. The call-back given to
    // the dialog ends the observation when the offer brings no delivery.
    notes().addObserver(this, note::kAddBuyUI, [this, delivered] { (this->*delivered)(); });
    QM_BUY* dialog = QM_BUY::createNode(kind, [this] { notes().removeObserver(this, note::kAddBuyUI); });
    if (!dialog) {
        kite::warn("QM_MeiZi: the purchase dialog could not be made");
        notes().removeObserver(this, note::kAddBuyUI);
        return;
    }
    addChild(dialog, dialog_z::kTopDialog);
}

// Reacts to 1 alone, the value makeWqUp passes when the gold does not suffice. The tip may answer
// with "kAddBuyGold", which leads on to the shop.
void QM_MeiZi::makeTs(int k) {
    if (k != 1) return;
    notes().addObserver(this, note::kAddBuyGold, [this] { addBuyGold(nullptr); });
    QM_TS* tip =
        QM_TS::createNode(kTipWithShopOffer, [this] { notes().removeObserver(this, note::kAddBuyGold); });
    if (!tip) {
        kite::warn("QM_MeiZi: the tip could not be made");
        notes().removeObserver(this, note::kAddBuyGold);
        return;
    }
    addChild(tip, dialog_z::kTopDialog);
}

// Serves both plus buttons and the tip's offer, so the sender is ignored. Coming from a button,
// there may be no tip observation to remove.
void QM_MeiZi::addBuyGold(kite::Node*) {
    notes().removeObserver(this, note::kAddBuyGold);
    // goldBack in the shop posts this when it closes, so the observer has to be in place before
    // the shop opens.
    notes().addObserver(this, note::kRefreshGold, [this] { refrushGold(nullptr); });
    QM_Gold* shop = QM_Gold::createNode();
    if (!shop) {
        kite::warn("QM_MeiZi: the gold shop could not be made");
        notes().removeObserver(this, note::kRefreshGold);
        return;
    }
    addChild(shop, dialog_z::kDialog);
}

// Answers one closing of the shop and then stops listening; the next opening observes again.
// Credits that arrive meanwhile come through the lasting kBalancesChanged observation.
void QM_MeiZi::refrushGold(kite::Node*) {
    notes().removeObserver(this, note::kRefreshGold);
    showBalances();
}

// Both labels are refreshed because the shop sells gold as well as diamonds.
void QM_MeiZi::showBalances() {
    const QM_App* app = QM_App::share();
    showNumber(childByTag(kGoldTag), app->gold);
    showNumber(childByTag(kDiamondTag), app->diamonds);
}

void QM_MeiZi::makeDragon(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    flow::follow(flow::Trigger::makeDragon);
}

void QM_MeiZi::makeGK(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    flow::follow(flow::Trigger::makeGK);
}

void QM_MeiZi::makeCj(kite::Node*) {
    QM_App* app = QM_App::share();
    app->tw_playEffect("click.wav");
    // Set before the change of screen so that the screen it leads to can already find it, and
    // taken back if the flow does not go there.
    app->cjFromMeiZi = true;
    if (!flow::follow(flow::Trigger::makeCj)) app->cjFromMeiZi = false;
}

void QM_MeiZi::makeSet(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    if (QM_Set* settings = QM_Set::createNode())
        addChild(settings, dialog_z::kDialog);
    else
        kite::warn("QM_MeiZi: the settings could not be made");
}

// The Java side asks whether to leave; the key reaches this screen also under an open dialog.
void QM_MeiZi::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
    // Without a Java side the key is only logged.
    if (kite::JavaSide* java = kite::javaSide()) java->keyExit();
}

// No observation outlives the screen, whichever dialog is still open.
void QM_MeiZi::onExit() {
    // The observers capture this screen, so one left behind would call into it after it is gone.
    // All four names are removed without checking which are in use, before the base class does its
    // own leaving.
    for (const char* name : {note::kAddBuyUI, note::kAddBuyGold, note::kRefreshGold, note::kBalancesChanged})
        notes().removeObserver(this, name);
    QM_Screen::onExit();
}

// The parent may be another node, as with the buttons on lifeSlots; the handler is still called on
// this screen.
kite::Menu* QM_MeiZi::addBTN(const char* frame, kite::Node* parent, Vec2 position, Vec2 anchor,
                             void (QM_MeiZi::*callback)(kite::Node*), bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFrame, this, callback, frame, parent, position, anchor, visible, z,
                              tag);
}
