/*
 * Builds a projectile from its picture and kind, filling in the main shot's damage and starting
 * the looping animation that SPECIAL_SHOTS names for its kind. Flight, level and serial are left
 * to whoever creates it.
 */
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/Kinds.h"

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/ui/AnimationLoader.h"

QM_Bullet* QM_Bullet::createNode(const char* frame, int kind) {
    auto* bullet = new QM_Bullet();
    return kite::autoreleasedIf(bullet, bullet->initBullet(frame, kind));
}

bool QM_Bullet::initBullet(const char* frame, int kind_) {
    if (!initWithFrameName(frame)) return false;
    kind = kind_;
    value = 0;
    level = 0;
    serial = -1;
    // Special shots keep 0 here, since battle_rules::shotDamage() takes theirs from the table by
    // level.
    damage = shot_kind::isMain(kind) ? battle_rules::mainShotDamage(kind) : 0;
    // The fireball, the ice ball and the black hole turn while they fly; the electric balls do not.
    for (const SpecialShot& shot : SPECIAL_SHOTS) {
        if (shot.kind != kind || !shot.animation) continue;
        // Without its animation the shot keeps its still picture and creation succeeds.
        if (kite::Animation* animation = loadAct(shot.animation, shot.frames, 0.1f))
            runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
    }
    return true;
}

kite::Animation* QM_Bullet::loadAct(const char* prefix, int count, float delay) {
    return animations::load(prefix, count, delay, animations::MissingFrame::Fail);
}
