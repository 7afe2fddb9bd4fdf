#include "game/screens/QM_Gold.h"

#include <cassert>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/state/Balances.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"

namespace {

// The close button, then the gold packs, then the diamond packs: the order touches walk them in.
constexpr std::initializer_list<int> kButtons{QM_Gold::kCloseTag,   GOLD_PACKS[0].tag,   GOLD_PACKS[1].tag,
                                              GOLD_PACKS[2].tag,    GOLD_PACKS[3].tag,   GOLD_PACKS[4].tag,
                                              GOLD_PACKS[5].tag,    GOLD_PACKS[6].tag,   GOLD_PACKS[7].tag,
                                              DIAMOND_PACKS[0].tag, DIAMOND_PACKS[1].tag};

kite::NotificationHub& hub() {
    return kite::Director::shared().notifications();
}

void pay(int payIndex) {
    if (kite::JavaSide* java = kite::javaSide()) java->doPay(payIndex);
}

// An approved pack: its gold or diamonds, saved at once.
void creditPack(bool diamonds, int pack) {
    kite::log("QM_Gold::BuyGoldY");
    QM_App* app = QM_App::share();
    if (diamonds) {
        app->diamonds = credited(app->diamonds, DIAMOND_PACKS[pack].credit);
        app->saveField(saved::Field::diamonds);
    } else {
        app->gold = credited(app->gold, GOLD_PACKS[pack].credit);
        app->saveField(saved::Field::gold);
    }
}

// A shop that goes while its payment is unanswered (the player left the screen first) hands the pack
// to the record, which outlives every screen: the answer, whenever it comes, credits it once.
struct Unanswered {
    bool diamonds;
    int pack;
};
Unanswered handedOver{};

bool recordAwaitsAnswer() {
    return hub().isObserving(QM_App::share(), note::kPaySucceeded);
}

void stopAwaiting(QM_App* app) {
    hub().removeObserver(app, note::kPaySucceeded);
    hub().removeObserver(app, note::kPayFailed);
}

void awaitAnswer(bool diamonds, int pack) {
    QM_App* app = QM_App::share();
    handedOver = {diamonds, pack};
    hub().addObserver(app, note::kPaySucceeded, [app] {
        stopAwaiting(app);
        creditPack(handedOver.diamonds, handedOver.pack);
    });
    hub().addObserver(app, note::kPayFailed, [app] {
        stopAwaiting(app);
        kite::log("QM_Gold::BuyGoldN");
    });
}

}  // namespace

bool QM_Gold::initRes() {
    if (!initLayer()) return false;
    setKeypadEnabled(true);
    // Before the purchase and tip dialogs (−134) and before every menu.
    setTouchEnabled(true, kPriority, true);

    kite::Size win = kite::Director::shared().winSize();
    const kite::Vec2 base{static_cast<float>(static_cast<int>(win.width / 2 - 518)),
                          static_cast<float>(static_cast<int>(win.height / 2 + 301))};

    addChild(kite::ColorLayer::create({0, 0, 0, 200}, win), 0);
    if (kite::Sprite* picture = kite::Sprite::createWithFile("buy_gold0.png")) {
        picture->setAnchorPoint({0, 1});
        picture->setPosition(base);
        addChild(picture, 1);
    }
    auto addButton = [this](const char* frame, kite::Vec2 position, int tag) {
        if (QM_Bsp* b = QM_Bsp::createNode(frame)) {
            b->setAnchorPoint({0, 1});
            b->setPosition(position);
            addChild(b, 2, tag);
        }
    };
    addButton("dra_ui9.png", base, kCloseTag);
    for (int i = 0; i < static_cast<int>(GOLD_PACKS.size()); ++i)
        addButton("buy_gold1.png", base + kite::Vec2{375, -118.0f - 42 * i}, GOLD_PACKS[i].tag);
    for (int i = 0; i < static_cast<int>(DIAMOND_PACKS.size()); ++i)
        addButton("buy_gold1.png", base + kite::Vec2{865, -115.0f - 42 * i}, DIAMOND_PACKS[i].tag);
    return true;
}

bool QM_Gold::onTouchBegan(const kite::Touch& touch) {
    bsp_touch::began(this, kButtons, touch.location);
    return true;  // the shop takes every touch while it is up
}

// Closing empties the shop, so no button is left to walk after it.
void QM_Gold::onTouchEnded(const kite::Touch& touch) {
    bsp_touch::ended(this, kButtons, touch.location, [this](int tag) {
        if (tag == kCloseTag)
            goldBack();
        else if (tag >= kDiamondPackTag)
            sjBuy(tag - kDiamondPackTag);
        else
            goldBuy(tag - kGoldPackTag);
    });
}

void QM_Gold::onTouchCancelled(const kite::Touch&) {
    bsp_touch::cancelled(this, kButtons);
}

void QM_Gold::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
}

void QM_Gold::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}

QM_Gold::~QM_Gold() {
    if (pending) awaitAnswer(diamondsPending, diamondsPending ? sjPackIndex : goldPackIndex);
}

bool QM_Gold::paymentPending() const {
    return pending || recordAwaitsAnswer();
}

// One payment at a time: a second request before the answer would leave the answer crediting
// whichever pack was asked for last.
void QM_Gold::goldBuy(int i) {
    assert(i >= 0 && i < static_cast<int>(GOLD_PACKS.size()));
    if (paymentPending()) return;
    goldPackIndex = i;
    diamondsPending = false;
    observeResult(&QM_Gold::BuyGoldY, &QM_Gold::BuyGoldN);
    pay(GOLD_PACKS[i].payIndex);
}

void QM_Gold::sjBuy(int i) {
    assert(i >= 0 && i < static_cast<int>(DIAMOND_PACKS.size()));
    if (paymentPending()) return;
    sjPackIndex = i;
    diamondsPending = true;
    observeResult(&QM_Gold::BuySjY, &QM_Gold::BuySjN);
    pay(DIAMOND_PACKS[i].payIndex);
}

void QM_Gold::observeResult(void (QM_Gold::*succeeded)(), void (QM_Gold::*failed)()) {
    pending = true;
    hub().addObserver(this, note::kPaySucceeded, [this, succeeded] { (this->*succeeded)(); });
    hub().addObserver(this, note::kPayFailed, [this, failed] { (this->*failed)(); });
}

void QM_Gold::stopObserving() {
    pending = false;
    hub().removeObserver(this, note::kPaySucceeded);
    hub().removeObserver(this, note::kPayFailed);
}

void QM_Gold::BuyGoldY() {
    stopObserving();
    creditPack(false, goldPackIndex);
}

void QM_Gold::BuySjY() {
    stopObserving();
    creditPack(true, sjPackIndex);
}

void QM_Gold::BuyGoldN() {
    kite::log("QM_Gold::BuyGoldN");
    stopObserving();
}

void QM_Gold::BuySjN() {
    kite::log("QM_Gold::BuyGoldN");
    stopObserving();
}

// The emptied shop stays on the screen below and keeps a pending payment's observation, so a
// result that arrives after closing is still credited.
void QM_Gold::goldBack() {
    QM_App::share()->tw_playEffect("click.wav");
    onExit();
    hub().post(note::kRefreshGold);
}
