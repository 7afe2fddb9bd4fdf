#include "game/screens/QM_Gold.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/state/QM_App.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"
#include "game/ui/Strings.h"

namespace {

// The close button, then the gold packs, then the diamond packs: the order touches walk them in.
constexpr std::initializer_list<int> kButtons{
    QM_Gold::kCloseTag,        QM_Gold::kGoldPackTag,       QM_Gold::kGoldPackTag + 1,
    QM_Gold::kGoldPackTag + 2, QM_Gold::kGoldPackTag + 3,   QM_Gold::kGoldPackTag + 4,
    QM_Gold::kGoldPackTag + 5, QM_Gold::kGoldPackTag + 6,   QM_Gold::kGoldPackTag + 7,
    QM_Gold::kDiamondPackTag,  QM_Gold::kDiamondPackTag + 1};
static_assert(kButtons.size() == 1 + GOLD_PACKS.size() + DIAMOND_PACKS.size(), "a button for every pack");

kite::NotificationHub& hub() {
    return kite::Director::shared().notifications();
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
        addButton("buy_gold1.png", base + kite::Vec2{375, -118.0f - 42 * i}, kGoldPackTag + i);
    for (int i = 0; i < static_cast<int>(DIAMOND_PACKS.size()); ++i)
        addButton("buy_gold1.png", base + kite::Vec2{865, -115.0f - 42 * i}, kDiamondPackTag + i);
    QM_App::share()->addString(this, "", 26, label_colours::kTip, base + kite::Vec2{518, -472}, {0.5f, 0.5f},
                               3, kStatusTag);
    showStatus();
    // An answer can come at any frame; the shop follows it.
    schedule("showStatus", 0.1f, [this](float) { showStatus(); });
    return true;
}

void QM_Gold::showStatus() {
    const bool waiting = paymentPending();
    if (waiting) refused = false;
    if (auto* status = dynamic_cast<kite::TextLabel*>(childByTag(kStatusTag)))
        status->setString(waiting   ? strings::text(strings::Text::paymentWaiting)
                          : refused ? strings::text(strings::Text::cannotPayNow)
                                    : "");
    for (int tag : kButtons)
        if (tag != kCloseTag)
            if (kite::Node* pack = childByTag(tag)) pack->setOpacity(waiting ? kDimmed : 255);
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

bool QM_Gold::paymentPending() const {
    return QM_App::share()->payments.pending().has_value();
}

void QM_Gold::goldBuy(int i) {
    ask({wallet::Currency::gold, i});
}

void QM_Gold::sjBuy(int i) {
    ask({wallet::Currency::diamonds, i});
}

// A pack while another payment waits is no new request, and says so already; one refused because
// progress is not kept is told, so the player knows why nothing happens.
void QM_Gold::ask(Payments::Request request) {
    QM_App* app = QM_App::share();
    if (!paymentPending() && !app->payments.request(request) && !app->keepsProgress()) refused = true;
    showStatus();
}

// A payment still pending goes on without the shop: its answer is the payments' to settle.
void QM_Gold::goldBack() {
    QM_App::share()->tw_playEffect("click.wav");
    onExit();
    hub().post(note::kRefreshGold);
}
