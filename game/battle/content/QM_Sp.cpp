/*
 * Builds an enemy or pet sprite and runs its repeating update. Creation clears the counters, lets
 * the kind's rules adjust them, sets the life and schedules updateSp. Each update refreshes the
 * hit box, takes regular and special enemies past the left limit out of the battle, shows damage
 * and chill, and ends with the kind's own step from kinds::find. A kind without rules simply skips
 * that step. The life bar, fog and hit flashes are child sprites, so they move with the enemy.
 */
#include "game/battle/content/QM_Sp.h"

#include <cstdlib>
#include <iterator>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/base/Log.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"
#include "game/ui/AnimationLoader.h"

namespace {

constexpr float kLeftLimit = -200;  // enemies further left are gone for good
constexpr kite::Rgb kChilled{97, 138, 255};
constexpr int kDriftStep = 5;
constexpr int kDriftRollAfter = 200;
constexpr int kDriftMargin = 100;

}  // namespace

QM_Sp* QM_Sp::createNode(QM_Game* game, const char* frame, int kind, bool flag) {
    auto* sp = new QM_Sp();
    return kite::autoreleasedIf(sp, sp->initSp(game, frame, kind, flag));
}

bool QM_Sp::initSp(QM_Game* owner, const char* frame, int spKind, bool /*flag*/) {
    if (!initWithFrameName(frame)) return false;
    game = owner;
    kind = spKind;
    // Cleared before the kind's made hook runs, so that what the hook sets survives, such as the
    // first spotIndex of kind 124.
    shotCount = chilled = spotIndex = held = bobTick = bobRoll = 0;
    bobDown = moving = false;
    waveId = -1;
    lastHitSerial = -1;
    const kinds::Kind* rules = kinds::find(kind);
    if (rules && rules->made) rules->made(*this);
    if (kind >= 21 && kind <= 30) kite::log("sp_type = %d", kind);
    // Both start equal, which keeps the life bar hidden until life changes.
    maxLife = life = battle_rules::enemyLife(kind);

    // The fog a black hole leaves on the enemy it holds.
    if (kite::Sprite* fog = kite::Sprite::createWithFrameName("duwu0_efx0.png")) {
        const kite::Size size = contentSize();
        fog->setPosition(size.width / 2, size.height / 2);
        fog->setScale(2.0f);
        fog->setVisible(false);
        addChild(fog, 10, kFogTag);
        if (kite::Animation* swirl = loadAct("duwu0_efx", 4, 0.1f))
            fog->runAction(kite::RepeatForever::create(kite::Animate::create(swirl)));
    }
    schedule("updateSp", battle_rules::kUpdateSeconds, [this](float dt) { updateSp(dt); });
    return true;
}

void QM_Sp::updateSp(float /*dt*/) {
    // While the battle is not running the kind's step is skipped too, so counters such as kind
    // 122's firing count stand still.
    if (!QM_App::share()->battleRunning) return;
    hitRect = battle_rules::enemyHitRect(kind, position(), boundingBox());

    if ((isRegular() || isSpecial()) && isVisible()) {
        // At x = -200 the enemy still stays; at -201 it leaves. Bosses and pets never reach this
        // test.
        if (position().x < kLeftLimit) {
            leave();  // may have dropped the last reference: touch nothing after this
            return;
        }
        // Only a kind whose spawn gave it a bar shows one.
        if (life != maxLife) showLifeBar();
        // Only regular kinds are tinted, again on each update for as long as chilled is above
        // zero.
        if (isRegular() && chilled > 0) setColor(kChilled);
    }
    // What only its kind does: fire as it goes, drift, move on to the next spot.
    if (const kinds::Kind* rules = kinds::find(kind); rules && rules->update) rules->update(*this);
}

// The removal comes last because it may free the enemy; a caller must return without using it
// again.
void QM_Sp::leave() {
    setVisible(false);
    stopAllActions();
    removeFromParent(true);
}

// A boss stays whatever: the level is won only by its fall.
void QM_Sp::flightOver() {
    // Without a battle there is no window size to test against, so the enemy stays.
    if (!game || isBoss()) return;
    const kite::Rect sight{0, 0, game->winSize.width, game->winSize.height};
    if (!boundingBox().intersects(sight)) leave();
}

void QM_Sp::addLifeBar(float y) {
    struct Part {
        const char* frame;
        float left;  // from the enemy's centre
        int z, tag;
    };
    // The bar starts 4 points right of its frame: on an enemy 120 wide the centre is 60, so the
    // left edges lie at 4 and 8.
    constexpr Part parts[] = {{"enemy_hp0.png", 56, 2, kLifeFrameTag}, {"enemy_hp1.png", 52, 3, kLifeBarTag}};
    const float centre = contentSize().width / 2;
    for (const Part& part : parts) {
        kite::Sprite* sprite = kite::Sprite::createWithFrameName(part.frame);
        // A missing picture drops just that part; showLifeBar checks the frame and the bar
        // separately.
        if (!sprite) continue;
        // Anchored at the left edge, so that scaling the bar in showLifeBar shortens it from the
        // right.
        sprite->setAnchorPoint({0, 0.5f});
        sprite->setPosition(centre - part.left, y);
        sprite->setVisible(false);
        addChild(sprite, part.z, part.tag);
    }
}

void QM_Sp::showLifeBar() {
    kite::Node* frame = childByTag(kLifeFrameTag);
    kite::Node* bar = childByTag(kLifeBarTag);
    if (frame) frame->setVisible(true);
    if (bar) {
        bar->setVisible(true);
        // The casts keep the fraction: 3 of 4 lives gives 0.75, where integer division would give
        // 0.
        bar->setScaleX(static_cast<float>(life) / static_cast<float>(maxLife));
    }
}

// Needs a non-null game, whose window height sets the upper turning point. It counts with bobTick,
// which kind 122 uses as its firing counter, so one kind cannot use both.
void QM_Sp::drift() {
    ++bobTick;
    kite::Vec2 p = position();
    p.y += bobDown ? -kDriftStep : kDriftStep;
    setPosition(p);
    // The roll comes on every 201st step and gives 0 to 99.
    if (bobTick > kDriftRollAfter) {
        bobTick = 0;
        bobRoll = static_cast<int>(lrand48() % 100);
        kite::log("rand = %d", bobRoll);
    }
    // 51 to 99 turns the enemy, about half of the rolls. The roll is then cleared, or it would
    // turn again on the next step; a roll of 50 or less does nothing.
    if (bobRoll > 50) {
        bobDown = !bobDown;
        bobRoll = 0;
        return;
    }
    // Coming down from 105 to 100 the enemy turns, and its next step takes it back to 105.
    if (p.y <= kDriftMargin) bobDown = !bobDown;
    if (p.y >= game->winSize.height - kDriftMargin) bobDown = !bobDown;
}

void QM_Sp::addHitEfx(int k) {
    // Names, not formats: a busy battle shows dozens of flashes an update.
    struct Flash {
        const char* frame;
        const char* prefix;
    };
    static constexpr Flash HIT_FLASHES[] = {
        {"efx_hit0_0.png", "efx_hit0_"}, {"efx_hit1_0.png", "efx_hit1_"}, {"efx_hit2_0.png", "efx_hit2_"}};
    if (k < 0 || k >= static_cast<int>(std::size(HIT_FLASHES))) return;
    kite::Sprite* flash = kite::Sprite::createWithFrameName(HIT_FLASHES[k].frame);
    kite::Animation* animation = loadAct(HIT_FLASHES[k].prefix, 4, 0.05f);
    // Without its animation the flash is not added, since the call that removes it runs at the end
    // of that animation.
    if (!flash || !animation) return;
    const kite::Size size = contentSize();
    flash->setPosition(size.width / 2, size.height / 2);
    addChild(flash, 800);
    flash->runAction(kite::Sequence::create(
        {kite::Animate::create(animation), kite::CallFunc::create([this](kite::Node* n) { act_over(n); })}));
}

void QM_Sp::act_over(kite::Node* node) {
    node->removeFromParent(true);
}

// Callers here test the result for null before they use it.
kite::Animation* QM_Sp::loadAct(const char* prefix, int count, float delay) {
    return animations::load(prefix, count, delay, animations::MissingFrame::Fail);
}

// The update is scheduled in initSp alone, so an enemy that has left the scene does not resume
// updating if it is added again.
void QM_Sp::onExit() {
    unscheduleAllSelectors();
    kite::Sprite::onExit();
}
