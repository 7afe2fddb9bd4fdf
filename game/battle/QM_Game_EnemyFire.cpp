// Enemy fire: the six bullet spreads every firing kind draws from.
#include <cmath>
#include <numbers>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/QM_Bullet.h"

namespace {

// A pattern number picks a row of ENEMY_BULLET_PATTERNS, and its bullets all start at one point,
// spread only by their angles. They join the heroine's shots on bulletBatch, where bulletPass
// tells them apart by kind.
constexpr int kEnemyBulletZ = 100;

}  // namespace

void QM_Game::addEnemyBullet(int pattern, float x, float y) {
    // A number outside the table fires nothing.
    if (pattern < 0 || pattern >= static_cast<int>(ENEMY_BULLET_PATTERNS.size())) return;
    const EnemyBulletPattern& p = ENEMY_BULLET_PATTERNS[pattern];
    const float w = winSize.width;
    if (pattern == 0) kite::log("addEnemyBullet(%f,%f)", x, y);
    for (int i = 0; i < p.count; ++i) {
        QM_Bullet* bullet = QM_Bullet::createNode(p.frame, p.kind);
        if (!bullet) return;
        bullet->setPosition(x, y);
        bulletBatch->addChild(bullet, kEnemyBulletZ);
        kite::Vec2 flight{-w, 0};
        // Pattern 0 flies level and never reads its angles; the others need an angle for each
        // bullet counted.
        if (pattern != 0) {
            // Angle 0 flies left; positive angles lean up, and the picture leans with them.
            const float a = p.angles[i];
            const float radians = a * std::numbers::pi_v<float> / 180;
            bullet->setRotation(a);
            // Each flight is one screen width long whatever its angle: at width 800, 30 degrees
            // gives about (-693, 400).
            flight = {-w * std::cos(radians), w * std::sin(radians)};
        }
        bullet->runAction(kite::Sequence::create({
            kite::MoveBy::create(p.seconds, flight),
            kite::CallFunc::create([this](kite::Node* n) { bullet_move_over(n); }),
        }));
    }
}
