// The heroine's fire: the main shot of her weapon level and her dragon's special shot.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/state/QM_App.h"

namespace {

// Each shot is created for its kind, put on bulletBatch and given one flight to the right that
// ends in bullet_move_over. Hits are not decided here: enemyPass tests the flying bullets and
// reads the kind, level and serial they carry. Neither method fires during a sprint.
constexpr float kMainShotSeconds = 0.5f;
constexpr float kElectricAngle = 15;  // the two electric balls fly this far above and below level

// These kinds get a serial of their own, which enemyPass can compare to tell a repeated contact
// from a new shot.
bool pierces(int kind) {
    return kind == shot_kind::kFireball || kind == shot_kind::kBlackHole;
}

}  // namespace

void QM_Game::addBullet(int kind, float x, float y) {
    if (app.fastMode) return;
    char frame[32];
    std::snprintf(frame, sizeof frame, "1_%d.png", battle_rules::mainShotPicture(app.bulletLevel[0]));
    QM_Bullet* bullet = QM_Bullet::createNode(frame, kind);
    if (!bullet) return;
    bullet->setPosition(x + 15, y);
    bulletBatch->addChild(bullet);
    // The time is fixed, so a wider screen means a faster shot: at width 800 it covers 1100 in
    // half a second.
    bullet->runAction(kite::Sequence::create(
        {kite::MoveBy::create(kMainShotSeconds, {winSize.width + 300, 0}),
         kite::CallFunc::create([this](kite::Node* node) { bullet_move_over(node); })}));
}

void QM_Game::addBullet_pet(int kind, int value, int level, float x, float y) {
    if (app.fastMode) return;
    const SpecialShot* shot = nullptr;
    for (const SpecialShot& s : SPECIAL_SHOTS)
        if (s.kind == kind) shot = &s;
    // A kind without a row fires nothing; if rows shared a kind, the last would win, since the
    // loop runs on.
    if (!shot) return;

    const bool pair = kind == shot_kind::kElectricBalls;
    for (int i = 0; i < (pair ? 2 : 1); ++i) {
        QM_Bullet* bullet = QM_Bullet::createNode(shot->frame, kind);
        if (!bullet) continue;
        bullet->value = value;
        bullet->level = level;
        bullet->setPosition(x, y);
        bulletBatch->addChild(bullet);
        if (pierces(kind)) {
            bullet->serial = bulletSerial;
            bulletSerial = battle_rules::nextSerial(bulletSerial);
        }
        kite::Vec2 flight{winSize.width + 300, 0};
        if (pair) {
            const float degrees = i == 0 ? -kElectricAngle : kElectricAngle;
            bullet->setRotation(degrees);
            const float a = degrees * std::numbers::pi_v<float> / 180;
            // At width 800 the first ball flies about (773, -207), the second (773, 207).
            flight = {winSize.width * std::cos(a), winSize.width * std::sin(a)};
        }
        bullet->runAction(kite::Sequence::create(
            {kite::MoveBy::create(shot->seconds, flight),
             kite::CallFunc::create([this](kite::Node* node) { bullet_move_over(node); })}));
    }
}
