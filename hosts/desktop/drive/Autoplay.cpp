/*
 * Plays battles by feeding touches into the engine's router, driven by one call of beforeFrame per
 * frame. A stage machine runs from Entering through Flying and Decided to Between, then round
 * again until the requested number of battles is reported. While flying, look turns the scene into
 * a BotField, the bot picks a goal from it, and steer or tapBomb turns that choice into finger
 * movements. A battle is closed by report and then next, in that order, because next compares the
 * count that report has just raised. Only one finger is ever modelled, so the drag is lifted
 * before the bomb button or a tutorial page is touched.
 */
#include "hosts/desktop/drive/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"
#include "hosts/battle/BattleEntry.h"
#include "hosts/battle/BattleKeys.h"
#include "hosts/desktop/drive/BattleView.h"

namespace host {
namespace {

using kite::Rect;
using kite::Vec2;

// The bot looks at the field every third frame, about as often as the battle updates.
constexpr int kLookEvery = 3;
// The kinds of bullet that hurt her: the enemies' shots and the rocket.
constexpr int kFirstEnemyShot = 400, kLastEnemyShot = 404, kRocket = 500;
// After the result screen shows, the bot reads it for a second before it flies on.
constexpr int64_t kReadResult = 60;
// A battle decided but not replaced by its result within this long ends the bot's wait.
constexpr int64_t kResultWait = 20 * 60;
// Finger-down places tried around her when she is under a button.
constexpr Vec2 kTouchOffsets[] = {{0, 0}, {0, -130}, {0, 130}, {-90, 0}};

// True when the point lies in the box of a visible button. Only menus that are direct children of
// the screen are searched. Each button's box is carried to world space first, so its own scale and
// offset, and its parents', count.
bool onAButton(const kite::Node& screen, Vec2 at) {
    for (const kite::Node* child : screen.children()) {
        const auto* menu = dynamic_cast<const kite::Menu*>(child);
        if (!menu || !menu->isVisible()) continue;
        for (const kite::Node* button : menu->children()) {
            const kite::Size s = button->contentSize();
            if (button->isVisible() &&
                button->nodeToWorld().apply(Rect{0, 0, s.width, s.height}).contains(at))
                return true;
        }
    }
    return false;
}

// The result screen is the running scene.
bool showsResult() {
    const kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene) return false;
    for (const kite::Node* child : scene->children())
        if (std::string_view(child->typeName()) == "QM_Result") return true;
    return false;
}

kite::TouchRouter& touches() {
    return kite::Director::shared().touches();
}

}  // namespace

Autoplay::Autoplay(Settings settings, GameKeyTarget& keys, Print print, std::function<void()> finished)
    : settings_(settings),
      keys_(keys),
      print_(std::move(print)),
      finished_(std::move(finished)),
      bot_(settings.seed) {}

// A campaign enters no battle here: it starts in Between, and the screens' steps find the way to
// the first one. Otherwise enter reports failure through the stage, and by the time false is
// returned the finished callback has already run.
bool Autoplay::start() {
    if (settings_.campaign) {
        screens_.reset();
        stage_ = Stage::Between;
        return true;
    }
    enter();
    return stage_ != Stage::Done;
}

void Autoplay::key(GameKey key, bool down) {
    keys_.key(key, down);
}

void Autoplay::stickAxis(bool vertical, int value) {
    keys_.stickAxis(vertical, value);
}

void Autoplay::enter() {
    if (!enterBattle(settings_.level)) {
        print_("autoplay: the battle on level " + std::to_string(settings_.level) + " could not be made");
        stage_ = Stage::Done;
        if (finished_) finished_();
        return;
    }
    begin();
}

// Resets what belongs to a single battle; the tally of battles played and won stays. The
// remembered positions must go, since they are keyed by node address and the last battle's nodes
// say nothing about this one's.
void Autoplay::begin() {
    fingerDown_ = pageTouch_ = false;
    tapStep_ = 0;
    lastSeen_.clear();
    seen_ = {};
    win_ = ended_ = false;
    battleFrames_ = stageFrames_ = 0;
    stage_ = Stage::Entering;
}

// Runs once a frame after a report. Without a campaign it lets 60 frames pass, counted from the
// zero that next sets, and enters the same level again. In a campaign the screens decide when a
// battle has been reached.
void Autoplay::between() {
    if (!settings_.campaign) {
        if (stageFrames_ >= kReadResult) enter();
        return;
    }
    switch (screens_.step()) {
        case AutoplayScreens::Step::Busy:
            break;
        case AutoplayScreens::Step::InBattle:
            // The record counts levels from 0 and the printed lines from 1, so index 4 is reported
            // as level 5.
            settings_.level = QM_App::share()->levelIndex + 1;
            begin();
            break;
        case AutoplayScreens::Step::Stuck:
            print_("autoplay: lost its way between battles on " + screens_.stuckOn());
            stage_ = Stage::Done;
            if (finished_) finished_();
            break;
    }
}

void Autoplay::beforeFrame(double seconds) {
    keys_.beforeFrame(seconds);
    // Kept for look and steer, which turn distances into speeds and speeds into distances with it.
    frameSeconds_ = static_cast<float>(seconds);
    ++stageFrames_;
    QM_Game* game = runningBattle();
    const QM_App& record = *QM_App::share();
    switch (stage_) {
        case Stage::Entering:
            // Her drag is taken only once the battle's entry is over and its clock runs.
            if (game && game->isScheduled("updateGame")) {
                stage_ = Stage::Flying;
                stageFrames_ = 0;
                if (watch_) watch_->battleBegins();
            }
            break;
        case Stage::Flying:
            ++battleFrames_;
            if (game) {
                // Copied every frame because the battle may be gone at the next one, and a battle
                // that was left is reported from this copy.
                seen_ = {game->moveDistance, game->battleGold, record.lastKills};
                ended_ = game->gameEnded;
            }
            if (!game || record.levelCleared || record.roleDead || ended_) {
                // Decided: a careful player lets go and watches the banner.
                win_ = record.levelCleared;
                lift();
                if (watch_) watch_->battleEnds();
                stage_ = Stage::Decided;
                stageFrames_ = 0;
            } else if (battleFrames_ > settings_.capFrames) {
                lift();
                report(false, seen_, " (no end after the time cap)");
                next();
            } else if (pageTouch_ || AutoplayScreens::pageUp()) {
                // The tutorial holds the battle frozen under its page until it is read.
                lift();
                // The flag flips each frame: finger down in one, up in the next. Testing the flag
                // before pageUp makes sure the release is sent even if the page closed on the
                // press.
                pageTouch_ = !pageTouch_;
                AutoplayScreens::touchPage(pageTouch_);
            } else {
                fly(*game);
            }
            break;
        case Stage::Decided:
            if (game) {
                seen_ = {game->moveDistance, game->battleGold, record.lastKills};
                ended_ = ended_ || game->gameEnded;
                // A win noted once is kept, and one that the record shows only after the battle
                // was decided still counts.
                win_ = win_ || record.levelCleared;
                // Counted from the frame the battle was decided: 1200 frames, or 20 seconds at 60
                // frames a second.
                if (stageFrames_ > kResultWait) {
                    report(win_, seen_, " (no result screen)");
                    next();
                }
            } else if (!kite::Director::shared().isInTransition()) {
                win_ = win_ || record.levelCleared;
                // The result screen took over: the record holds the battle's figures. Any other
                // screen means the battle was left without its end.
                if (showsResult())
                    report(win_, {record.lastMove, record.lastGold, record.lastKills}, "");
                else
                    report(false, seen_, " (the battle was left)");
                next();
            }
            break;
        case Stage::Between:
            between();
            break;
        case Stage::Done:
            break;
    }
}

// Counts the battle and prints its line, so it must run exactly once per battle. The buffer is
// used twice, which is why the first part is copied into a string before the campaign's part is
// formatted. Text beyond 199 characters is cut off, not overrun.
void Autoplay::report(bool win, const Figures& f, const char* note) {
    ++played_;
    if (win) ++won_;
    char line[200];
    std::snprintf(line, sizeof line,
                  "autoplay: battle %d of %d: level %d %s, distance %d, coins %d, kills %d%s", played_,
                  settings_.battles, settings_.level, win ? "won" : "lost", f.distance, f.coins, f.kills,
                  note);
    std::string text = line;
    if (settings_.campaign) {
        // What the gold has bought so far, as the character screen shows it.
        const QM_App& record = *QM_App::share();
        std::snprintf(line, sizeof line, "; gold %d, weapon level %d, bombs %d, life slots %d", record.gold,
                      record.bulletLevel[0] + 1, record.fireCount, record.roleHp);
        text += line;
    }
    if (watch_) {
        // A decided battle has already told the watch so, making this the second call; for one
        // stopped by the time cap it is the first.
        watch_->battleEnds();
        text += "; " + watch_->takeFigures();
    }
    print_(text);
}

void Autoplay::next() {
    stageFrames_ = 0;
    if (played_ < settings_.battles) {
        stage_ = Stage::Between;
        screens_.reset();
        return;
    }
    stage_ = Stage::Done;
    if (finished_) finished_();
}

// Can be asked at any moment, also when a run is cut short: with 5 battles wanted, 3 played and 2
// won it gives "won 2 of 3 battles (the run ended before the other 2)".
std::string Autoplay::summary() const {
    std::string text =
        "autoplay: won " + std::to_string(won_) + " of " + std::to_string(played_) + " battles";
    if (played_ < settings_.battles)
        text += " (the run ended before the other " + std::to_string(settings_.battles - played_) + ")";
    if (!settings_.campaign) return text;
    const QM_App& record = *QM_App::share();
    int completed = 0;
    for (int i = 0; i < kCampaignLevels; ++i) completed += record.levelComplete[i];
    std::string reached;
    int count = 0;
    for (int i = 0; i < QM_App::kAchievements; ++i)
        if (record.achievementOpen[i]) {
            reached += (count++ ? ", " : "") + std::to_string(i);
        }
    text += "; levels completed " + std::to_string(completed) + " of " + std::to_string(kCampaignLevels) +
            "; gold " + std::to_string(record.gold) + "; achievements reached " + std::to_string(count) +
            " of " + std::to_string(QM_App::kAchievements);
    if (count > 0) text += " (" + reached + ")";
    return text;
}

// Builds the bot's picture of the field from the live scene and remembers every measured position
// for the next look. The heroine's sprite must exist, which fly checks before calling.
BotField Autoplay::look(QM_Game& game) {
    const QM_App& record = *QM_App::share();
    BotField field;
    field.hero = record.roleSprite->position();
    field.windowWidth = game.winSize.width;
    field.bounds = battle_rules::heroBounds(game.winSize);
    field.firepower = battle_view::firepower(record.bulletLevel[0], record.roleIndex);
    field.bombs = record.fireCount;
    field.bombReady = !game.bombCooling && !game.skillFxOn && !record.fastMode;

    std::unordered_map<const void*, Vec2> seen;
    // The time between two looks, 0.05 seconds at 60 frames a second. Something that moved 10
    // units since the last look then gets a speed of 200 units a second.
    const float seconds = kLookEvery * frameSeconds_;
    auto velocity = [&](const kite::Node* node) {
        const Vec2 now = node->position();
        seen[node] = now;
        const auto last = lastSeen_.find(node);
        // Seen for the first time, so there is nothing to measure against; it counts as standing
        // still until the next look.
        if (last == lastSeen_.end()) return Vec2{};
        const Vec2 v = (now - last->second) * (1 / seconds);
        // A leap no object makes is a new one at an old one's address.
        return v.length() > 3000 ? Vec2{} : v;
    };

    for (kite::Node* node : game.enemyLayer->children()) {
        auto* enemy = dynamic_cast<QM_Sp*>(node);
        if (!enemy || !enemy->isVisible() || enemy->kind < 100) continue;
        const Vec2 v = velocity(enemy);
        const Rect& hit = enemy->hitRect;
        // Keeps the life handed to the bot at 1 or more, even for an enemy still visible with none
        // left.
        const int life = std::max(1, enemy->life);
        field.dangers.push_back({battle_view::enemyKeepOut(hit), v, hit, life});
        const bool target = enemy->isBoss() || enemy->kind == record.targetKind + 100;
        field.enemies.push_back(
            {{hit.minX() + hit.size.width / 2, hit.minY() + hit.size.height / 2}, v, life, target});
    }
    for (kite::Node* node : game.bulletBatch->children()) {
        auto* bullet = dynamic_cast<QM_Bullet*>(node);
        if (!bullet || !bullet->isVisible()) continue;
        if (bullet->kind == kRocket)
            field.dangers.push_back(
                {battle_view::rocketKeepOut(bullet->position()), velocity(bullet), {}, 0, true});
        else if (bullet->kind >= kFirstEnemyShot && bullet->kind <= kLastEnemyShot)
            field.dangers.push_back({battle_view::shotKeepOut(bullet->position()), velocity(bullet)});
    }
    for (kite::Node* item : game.itemLayer->children())
        if (item->isVisible()) field.items.push_back({item->position(), velocity(item)});
    // Replacing the whole map, not merging into it, drops the things that have left the field, so
    // it does not grow through the battle.
    lastSeen_ = std::move(seen);
    return field;
}

void Autoplay::fly(QM_Game& game) {
    if (!QM_App::share()->roleSprite) return;
    if (tapStep_ > 0) {
        tapBomb(game);
        return;
    }
    // The frame count is raised before this test, so looks fall on frames 1, 4, 7 and so on. In
    // between, the finger keeps heading for the last goal.
    if (battleFrames_ % kLookEvery == 1) {
        move_ = bot_.decide(look(game));
        // The bomb waits for a finger that is down. The lift takes this frame, and the press and
        // release the next two, so a bomb chosen on frame 4 is tapped on 5 and 6 and the look on 7
        // comes on time.
        if (move_.bomb && fingerDown_) {
            lift();
            tapStep_ = 1;
            return;
        }
    }
    steer(game, move_.goal);
}

// Moves her one frame's step towards the goal. With the finger up, the frame is spent putting it
// down, at the first tried place clear of buttons, or right on her if none is.
void Autoplay::steer(QM_Game& game, Vec2 goal) {
    const Vec2 hero = QM_App::share()->roleSprite->position();
    if (!fingerDown_) {
        Vec2 at = hero;
        for (Vec2 offset : kTouchOffsets)
            if (!onAButton(game, hero + offset)) {
                at = hero + offset;
                break;
            }
        touches().began(at);
        fingerDown_ = true;
        finger_ = anchorFinger_ = at;
        anchorHero_ = hero;
        return;
    }
    const Vec2 way = goal - hero;
    const float reach = Bot::kSpeed * frameSeconds_;
    const float length = way.length();
    // The last step lands exactly on the goal instead of overshooting. It also covers a goal she
    // is already at, where the division would be by zero.
    const Vec2 next = length <= reach ? goal : hero + way * (reach / length);
    // Worked out from the anchors each time, so rounding does not add up over a long drag. If she
    // was at (200, 100) when the finger went down at (200, 230), a step to (205, 100) puts the
    // finger at (205, 230).
    finger_ = anchorFinger_ + (next - anchorHero_);
    touches().moved(finger_);
    // She did not follow: the battle did not take this finger (it went down as a screen changed,
    // say). Lift it and put it down again.
    const Vec2 now = QM_App::share()->roleSprite->position();
    if ((now - next).length() > 1) lift();
}

// Presses on one call and releases on the next, so the button sees a touch that lasts a frame. The
// menu and the button inside it carry the same tag, hence the double lookup.
void Autoplay::tapBomb(QM_Game& game) {
    kite::Node* menu = game.childByTag(QM_Game::kBombButtonTag);
    kite::Node* button = menu ? menu->childByTag(QM_Game::kBombButtonTag) : nullptr;
    if (!button) {
        tapStep_ = 0;
        return;
    }
    if (tapStep_ == 1) {
        const kite::Size s = button->contentSize();
        // Stored so that the release goes to the very point that was pressed.
        tapAt_ = button->convertToWorld({s.width / 2, s.height / 2});
        touches().began(tapAt_);
        tapStep_ = 2;
    } else {
        touches().ended(tapAt_);
        tapStep_ = 0;
    }
}

// Harmless when the finger is already up, so callers need not check; no second end is sent to the
// router.
void Autoplay::lift() {
    if (fingerDown_) touches().ended(finger_);
    fingerDown_ = false;
}

}  // namespace host
