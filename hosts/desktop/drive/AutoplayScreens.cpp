#include "hosts/desktop/drive/AutoplayScreens.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "game/screens/QM_MeiZi.h"
#include "game/state/QM_App.h"

namespace host {
namespace {

using bot_scene::drawn;
using bot_scene::Seen;
using kite::Vec2;

// A screen answers a tap within a few frames; a cross-fade is waited out on its own.
constexpr int kSettle = 8;
// A minute of game time at the screens without a battle: the bot has lost its way.
constexpr int64_t kPatience = 60 * 60;
// A purchase tapped twice in vain (the tip of short gold, say) ends the shopping of this visit.
constexpr int kMissesAllowed = 2;
// A level button is tapped once the whole of it is in the window; the map is dragged to bring it
// to the middle, from a strip along its bottom edge where no button lies.
constexpr float kDragRow = 40;
// The achievements' list shows its rows between the window's bottom and this height; a claim is
// scrolled to its middle from the rows' pictures on the left, where no button lies.
constexpr float kListTop = 480, kListGrip = 150;
constexpr float kLongestScroll = 400;
// On the level map the lock mark of level i carries 100 + i and the completed mark 200 + i.
constexpr int kLockTag = 100, kDoneTag = 200;

kite::TouchRouter& router() {
    return kite::Director::shared().touches();
}

Vec2 windowMiddle() {
    const kite::Size s = kite::Director::shared().winSize();
    return {s.width / 2, s.height / 2};
}

bool hasTag(const std::vector<Seen>& seen, int tag) {
    return std::any_of(seen.begin(), seen.end(), [tag](const Seen& s) { return s.node->tag() == tag; });
}

}  // namespace

void AutoplayScreens::reset() {
    touches_.clear();
    settle_ = 0;
    frames_ = 0;
    confirmed_ = shopped_ = tried_ = false;
    misses_ = 0;
}

bool AutoplayScreens::pageUp() {
    return !bot_scene::open("QM_Teach").empty();
}

void AutoplayScreens::touchPage(bool down) {
    if (down)
        router().began(windowMiddle());
    else
        router().ended(windowMiddle());
}

BotWallet AutoplayScreens::wallet() {
    const QM_App& record = *QM_App::share();
    return {record.gold, record.bulletLevel[0], record.fireCount, record.roleHp};
}

std::string AutoplayScreens::stuckOn() const {
    const std::string_view screen = bot_scene::screenName();
    return (screen.empty() ? std::string("no screen") : std::string(screen)) + ", after " + lastDid_;
}

void AutoplayScreens::tap(const Seen& button, const char* what) {
    touches_.push_back({Touch::Kind::Began, button.middle()});
    touches_.push_back({Touch::Kind::Ended, button.middle()});
    lastDid_ = what;
}

void AutoplayScreens::drag(Vec2 from, Vec2 to, const char* what) {
    touches_.push_back({Touch::Kind::Began, from});
    touches_.push_back({Touch::Kind::Moved, to});
    touches_.push_back({Touch::Kind::Ended, to});
    lastDid_ = what;
}

bool AutoplayScreens::tapFirst(const char* frame, const char* what) {
    const std::vector<Seen> seen = drawn(frame);
    if (seen.empty()) return false;
    tap(seen.front(), what);
    return true;
}

AutoplayScreens::Step AutoplayScreens::step() {
    ++frames_;
    if (!touches_.empty()) {
        const Touch t = touches_.front();
        touches_.pop_front();
        switch (t.kind) {
            case Touch::Kind::Began:
                router().began(t.at);
                break;
            case Touch::Kind::Moved:
                router().moved(t.at);
                break;
            case Touch::Kind::Ended:
                router().ended(t.at);
                settle_ = kSettle;
                break;
        }
        return Step::Busy;
    }
    if (settle_ > 0) {
        --settle_;
        return Step::Busy;
    }
    if (kite::Director::shared().isInTransition()) return Step::Busy;
    if (frames_ > kPatience) return Step::Stuck;
    const std::string_view screen = bot_scene::screenName();
    if (pageUp()) {
        tap({nullptr, {windowMiddle(), {}}}, "a page of the tutorial");
        return Step::Busy;
    }
    if (screen == "QM_Game") return Step::InBattle;
    // Its panels close with the same picture as the tips.
    if (screen == "QM_Cj") {
        onAchievements();
        return Step::Busy;
    }
    if (handleDialog()) return Step::Busy;
    if (screen == "QM_Menu")
        tapFirst("enter_game.png", "the start button");
    else if (screen == "QM_Result")
        tapFirst("result_btn1.png", "the result's way to the character screen");
    else if (screen == "QM_MeiZi")
        onCharacterScreen();
    else if (screen == "QM_Guanka")
        onLevelMap();
    return Step::Busy;
}

// The modal ones first: nothing under them takes a touch.
bool AutoplayScreens::handleDialog() {
    if (tapFirst("ui_day1.png", "collecting the daily reward")) return true;
    // A new achievement's gold is worth the way round by the main menu.
    if (tapFirst("cj_ts0.png", "the tip's way to the achievements")) return true;
    if (tapFirst("ts_close.png", "closing a tip")) return true;
    if (!bot_scene::open("QM_BUY").empty()) {
        // Confirmed once already: the gold was short after all, and the tip has been closed.
        if (!confirmed_)
            tapFirst("ts_buy2.png", "confirming a purchase");
        else
            tapFirst("ts_buy1.png", "cancelling a purchase");
        confirmed_ = true;
        return true;
    }
    confirmed_ = false;
    if (!bot_scene::open("QM_Gold").empty()) return tapFirst("dra_ui9.png", "closing the gold shop");
    if (!bot_scene::open("QM_Set").empty()) return tapFirst("ui_close.png", "closing the settings");
    if (bot_scene::screenName() == "QM_Dragon") return tapFirst("dra_ui9.png", "leaving the dragons");
    return false;
}

void AutoplayScreens::onCharacterScreen() {
    shopped_ = true;
    const BotWallet now = wallet();
    if (tried_ && now == before_) ++misses_;
    tried_ = false;
    const BotPurchase purchase = misses_ < kMissesAllowed ? nextPurchase(now) : BotPurchase::None;
    bool tapped = false;
    switch (purchase) {
        case BotPurchase::Weapon:
            tapped = tapFirst("role_ui8.png", "upgrading the weapon");
            break;
        case BotPurchase::Bomb:
            tapped = tapFirst("all_bomb.png", "buying a bomb");
            break;
        case BotPurchase::LifeSlot:
            for (const Seen& slot : drawn("role_ui7.png"))
                if (slot.node->parent() && slot.node->parent()->tag() >= QM_MeiZi::kFirstSoldSlotTag) {
                    tap(slot, "buying a life slot");
                    tapped = true;
                    break;
                }
            break;
        case BotPurchase::None:
            tapFirst("role_ui2.png", "on to the level map");
            return;
    }
    if (tapped) {
        tried_ = true;
        before_ = now;
    } else {
        ++misses_;
    }
}

// Every reached achievement is claimed, one panel at a time, then back to the main menu.
void AutoplayScreens::onAchievements() {
    if (tapFirst("cj_jl2.png", "taking an achievement's gold")) return;
    if (tapFirst("ts_close.png", "closing an achievement's panel")) return;
    const std::vector<Seen> claims = drawn("cj_jl0.png");
    for (const Seen& claim : claims) {
        const Vec2 at = claim.middle();
        if (at.y > 0 && at.y < kListTop && claim.node->isPointUnclipped(at)) {
            tap(claim, "opening an achievement's claim");
            return;
        }
    }
    if (!claims.empty()) {
        const float middle = kListTop / 2;
        const float by = std::clamp(middle - claims.front().middle().y, -kLongestScroll, kLongestScroll);
        drag({kListGrip, middle}, {kListGrip, middle + by}, "scrolling the achievements");
        return;
    }
    tapFirst("back_btn.png", "back from the achievements");
}

// The next open level: the first not yet completed, or the last open one once all are done.
void AutoplayScreens::onLevelMap() {
    if (!shopped_) {
        // The tutorial leads here straight from a result; a player spends the gold first.
        tapFirst("back_btn.png", "back to the character screen to shop");
        return;
    }
    const std::vector<Seen> locks = drawn("dra_ui5.png");
    const std::vector<Seen> done = drawn("gk_ui10.png");
    const Seen* want = nullptr;
    const Seen* lastOpen = nullptr;
    int wantLevel = -1;
    const std::vector<Seen> levels = drawn("gk_ui0.png");
    for (const Seen& button : levels) {
        const kite::Node* item = button.node->parent();
        if (!item) continue;
        const int level = item->tag();
        if (hasTag(locks, kLockTag + level)) continue;
        if (!lastOpen || level > lastOpen->node->parent()->tag()) lastOpen = &button;
        if (!hasTag(done, kDoneTag + level) && (!want || level < wantLevel)) {
            want = &button;
            wantLevel = level;
        }
    }
    if (!want && lastOpen) {
        want = lastOpen;
        wantLevel = lastOpen->node->parent()->tag();
    }
    if (!want) {
        lastDid_ = "finding no open level";
        return;
    }
    if (!drawn("gk_ui7.png").empty()) {
        if (QM_App::share()->levelIndex == wantLevel)
            tapFirst("gk_ui7.png", "starting the level");
        else
            tapFirst("ui_close.png", "closing the briefing of another level");
        return;
    }
    const float width = kite::Director::shared().winSize().width;
    if (want->box.minX() < 0 || want->box.maxX() > width) {
        const float from = windowMiddle().x;
        drag({from, kDragRow}, {from + (from - want->middle().x), kDragRow}, "dragging the map");
        return;
    }
    tap(*want, "choosing the next level");
}

}  // namespace host
