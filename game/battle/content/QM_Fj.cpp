#include "game/battle/content/QM_Fj.h"

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/state/QM_App.h"
#include "game/ui/AnimationLoader.h"

namespace {

// Her power-ups last this many of her updates once they exceed it; the blink after a hit less.
constexpr int kPowerUpUpdates = 500;
constexpr int kInvincibleUpdates = 20;

struct FjChild {
    int tag;
    const char* frame;
    kite::Vec2 anchor;
    kite::Vec2 offset;  // from her centre, or from her top for the sprint trail
    bool fromTop;
    int z;
    const char* animation;  // nullptr: a still picture
    int frames;
    float scaleY;
};

// Made in this order, all hidden: the magnet rings, her dead picture, the sprint trail, the shield.
constexpr FjChild FJ_CHILDREN[] = {
    {QM_Fj::kMagnetInnerTag, "x_t_s.png", {0.5f, 0.5f}, {0, 0}, false, -1, nullptr, 0, 1},
    {QM_Fj::kMagnetOuterTag, "x_t_s.png", {0.5f, 0.5f}, {0, 0}, false, -1, nullptr, 0, 1},
    {QM_Fj::kDeadTag, "role_dead.png", {0.5f, 0.5f}, {0, 0}, false, -1, nullptr, 0, 1},
    {QM_Fj::kTrailTags[0], "cc_efx00.png", {0.5f, 1}, {0, 40}, true, 5, "cc_efx0", 2, 1},
    {QM_Fj::kTrailTags[1], "cc_efx10.png", {0.5f, 1}, {0, 80}, true, -1, "cc_efx1", 3, 1},
    {QM_Fj::kTrailTags[2], "cc_efx20.png", {0.5f, 1}, {0, 0}, false, -2, "cc_efx2", 4, 2},
    {QM_Fj::kShieldTag, "hu_dun0.png", {0.5f, 0.5f}, {0, 0}, false, 1, "hu_dun", 2, 1},
};

// Each ring shrinks away and is brought back to its full size by the battle, over and over.
struct Ring {
    int tag;
    float scale;
    void (QM_Game::*back)(kite::Node*);
};
constexpr Ring MAGNET_RINGS[] = {{QM_Fj::kMagnetInnerTag, QM_Fj::kMagnetInnerScale, &QM_Game::xxx_over},
                                 {QM_Fj::kMagnetOuterTag, QM_Fj::kMagnetOuterScale, &QM_Game::xxx_over_ex}};

}  // namespace

QM_Fj* QM_Fj::createNode(const char* frame, int kind) {
    auto* fj = new QM_Fj();
    return kite::autoreleasedIf(fj, fj->initFj(frame, kind));
}

bool QM_Fj::initFj(const char* frame, int) {
    if (!initWithFrameName(frame)) return false;
    doubleShot = false;
    doubleShotTick = 0;
    magnetOn = false;
    magnetTick = 0;

    const kite::Size size = contentSize();
    for (const FjChild& c : FJ_CHILDREN) {
        kite::Sprite* child = kite::Sprite::createWithFrameName(c.frame);
        if (!child) continue;
        child->setAnchorPoint(c.anchor);
        const float y = c.fromTop ? size.height + c.offset.y : size.height / 2 + c.offset.y;
        child->setPosition(size.width / 2 + c.offset.x, y);
        child->setScaleY(c.scaleY);
        child->setVisible(false);
        addChild(child, c.z, c.tag);
        if (c.animation)
            if (kite::Animation* animation = loadAct(c.animation, c.frames, 0.1f))
                child->runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
    }
    schedule("updateSp", battle_rules::kUpdateSeconds, [this](float dt) { updateSp(dt); });
    return true;
}

void QM_Fj::updateSp(float) {
    QM_App* app = QM_App::share();
    if (!app->battleRunning) return;
    const kite::Vec2 p = position();
    hitRect = battle_rules::heroBox(p);

    if (doubleShot && ++doubleShotTick > kPowerUpUpdates) {
        doubleShot = false;
        doubleShotTick = 0;
    }
    // Dragon 1 keeps the magnet for the rest of the battle.
    if (magnetOn && app->roleIndex != 1 && ++magnetTick > kPowerUpUpdates) {
        magnetOn = false;
        magnetTick = 0;
        for (const Ring& ring : MAGNET_RINGS)
            if (kite::Node* r = childByTag(ring.tag)) {
                r->stopAllActions();
                r->setVisible(false);
            }
    }
    if (kite::Node* shield = childByTag(kShieldTag)) shield->setVisible(app->shieldOn);
    if (app->roleInvincible && ++app->roleInvincibleTick > kInvincibleUpdates) {
        app->roleInvincible = false;
        app->roleInvincibleTick = 0;
        stopActionByTag(kBlinkActionTag);
        setVisible(true);
    }
}

// Opens the invincible time after a hit. The blink repeats without end, so it carries a tag by
// which updateSp can find and stop it.
void QM_Fj::hitOverWD() {
    QM_App* app = QM_App::share();
    app->roleInvincible = true;
    app->roleInvincibleTick = 0;
    kite::Action* blink = kite::RepeatForever::create(kite::Blink::create(0.3f, 2));
    blink->setTag(kBlinkActionTag);
    runAction(blink);
}

// A second pickup while it runs does not prolong it.
void QM_Fj::tempFun2() {
    if (doubleShot) return;
    doubleShot = true;
    doubleShotTick = 0;
}

void QM_Fj::tempFun3() {
    if (magnetOn) return;
    magnetOn = true;
    magnetTick = 0;
    for (const Ring& ring : MAGNET_RINGS) {
        kite::Node* r = childByTag(ring.tag);
        if (!r) continue;
        r->setScale(ring.scale);
        r->setVisible(true);
        const auto back = ring.back;
        r->runAction(kite::RepeatForever::create(kite::Sequence::create(
            {kite::ScaleTo::create(0.5f, 0.1f), kite::CallFunc::create([back](kite::Node* n) {
                 // The battle she flies in, found through her: a ring its action keeps after she has
                 // left the battle finds none.
                 for (kite::Node* up = n->parent(); up; up = up->parent())
                     if (auto* battle = dynamic_cast<QM_Game*>(up)) return (battle->*back)(n);
             })})));
    }
}

kite::Animation* QM_Fj::loadAct(const char* prefix, int count, float delay) {
    return animations::load(prefix, count, delay, animations::MissingFrame::LoadImage);
}

void QM_Fj::onExit() {
    // The scheduled callback holds a bare this, so it is cancelled on leaving the scene. Only
    // initFj schedules it, so adding her again would not restart her updates.
    unscheduleAllSelectors();
    kite::Sprite::onExit();
}
