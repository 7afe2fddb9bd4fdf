// Enemy fire: the six bullet spreads, rockets, and the endless loops of the enemies that stay on the
// field (kinds 123 and 124 and both bosses), built from waits, a move step and a shoot step.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

namespace {

constexpr int kEnemyBulletZ = 100;
constexpr int kRocketZ = 150;
constexpr int kTeleportFlashZ = 800;
constexpr float kBossFireLeft = 100;  // boss 1 fires from in front of itself
constexpr float kThrowLeft = 30;      // boss 0 throws its small enemies from just left of itself

using Step = void (QM_Game::*)(QM_Sp*);

// A call of one of the game's steps on the enemy that runs the loop.
kite::CallFunc* step(QM_Game* game, Step s) {
    return kite::CallFunc::create([game, s](kite::Node* n) { (game->*s)(static_cast<QM_Sp*>(n)); });
}

kite::RepeatForever* loop(std::initializer_list<kite::Action*> actions) {
    return kite::RepeatForever::create(kite::Sequence::create(actions));
}

}  // namespace

void QM_Game::addEnemyBullet(int pattern, float x, float y) {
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
        if (pattern != 0) {
            // Angle 0 flies left; positive angles lean up, and the picture leans with them.
            const float a = p.angles[i];
            const float radians = a * std::numbers::pi_v<float> / 180;
            bullet->setRotation(a);
            flight = {-w * std::cos(radians), w * std::sin(radians)};
        }
        bullet->runAction(kite::Sequence::create({
            kite::MoveBy::create(p.seconds, flight),
            kite::CallFunc::create([this](kite::Node* n) { bullet_move_over(n); }),
        }));
    }
}

void QM_Game::addRocket(int flag, float x, float y) {
    if (app.bossLevel || flag != 0) return;
    QM_Bullet* rocket = QM_Bullet::createNode("rocket0.png", 500);
    if (!rocket) return;
    rocket->setPosition(x, y);
    bulletBatch->addChild(rocket, kRocketZ);
    if (kite::Animation* flame = loadAct("rocket", 4, 0.08f))
        rocket->runAction(kite::RepeatForever::create(kite::Animate::create(flame)));
    rocket->runAction(kite::Sequence::create({
        kite::MoveBy::create(4, {-(winSize.width + 600), 0}),
        kite::CallFunc::create([this](kite::Node* n) { bullet_move_over(n); }),
    }));
    app.tw_playEffect("meteor.wav");
}

void QM_Game::enemy23_Act(QM_Sp* enemy) {
    enemy->runAction(loop({kite::DelayTime::create(0.5f), step(this, &QM_Game::enemy_Move0),
                           kite::DelayTime::create(2), step(this, &QM_Game::enemy_Shoot0)}));
}

void QM_Game::enemy24_Act(QM_Sp* enemy) {
    enemy->runAction(loop({kite::DelayTime::create(0.5f), step(this, &QM_Game::enemy_Move1),
                           kite::DelayTime::create(1), step(this, &QM_Game::enemy_Shoot1)}));
}

void QM_Game::enemy100_Act(QM_Sp* enemy) {
    enemy->runAction(loop({kite::DelayTime::create(0.5f), step(this, &QM_Game::enemy_Move100),
                           kite::DelayTime::create(1), step(this, &QM_Game::enemy_Shoot100)}));
}

void QM_Game::enemy101_Act(QM_Sp* enemy) {
    // Every charge brings the boss back in at the height drawn here, once.
    const float comeBackY = static_cast<float>(lrand48() % static_cast<int>(winSize.height - 200) + 100);
    enemy->runAction(loop({
        kite::DelayTime::create(0.5f),
        step(this, &QM_Game::enemy_Move101),
        kite::DelayTime::create(1),
        step(this, &QM_Game::enemy_Shoot101),
        kite::DelayTime::create(0.5f),
        step(this, &QM_Game::enemy_Move101),
        kite::DelayTime::create(1),
        step(this, &QM_Game::enemy_Shoot101),
        kite::DelayTime::create(0.5f),
        kite::MoveBy::create(1, {-winSize.width, 0}),  // the charge across the screen
        kite::Place::create({winSize.width + 300, comeBackY}),
        kite::MoveBy::create(0.5f, {-500, 0}),
    }));
}

void QM_Game::enemy_Move0(QM_Sp* enemy) {
    enemy->moving = true;  // its own update drifts it while this is set
}

void QM_Game::enemy_Shoot0(QM_Sp* enemy) {
    enemy->moving = false;
    addEnemyBullet(1, enemy->position().x, enemy->position().y);
}

void QM_Game::enemy_Move1(QM_Sp* enemy) {
    enemy->moving = true;  // its own update then moves spotIndex on to the next spot
    kite::Sprite* flash = kite::Sprite::createWithFrameName("enemy24_efx0.png");
    kite::Animation* animation = loadAct("enemy24_efx", 2, 0.05f);
    if (flash && animation) {
        flash->setPosition(enemy->position());
        gameLayer->addChild(flash, kTeleportFlashZ);
        flash->runAction(kite::Sequence::create({
            kite::Animate::create(animation),
            kite::CallFunc::create([this](kite::Node* n) { act_over(n); }),
        }));
    }
    enemy->setPosition(static_cast<float>(EN_24_XXX[enemy->spotIndex]),
                       static_cast<float>(EN_24_YYY[enemy->spotIndex]));
}

void QM_Game::enemy_Shoot1(QM_Sp* enemy) {
    addEnemyBullet(2, enemy->position().x, enemy->position().y);
}

void QM_Game::enemy_Move100(QM_Sp* enemy) {
    enemy->moving = true;
}

void QM_Game::enemy_Shoot100(QM_Sp* enemy) {
    enemy->moving = false;
    addEnemy_25(enemy->position().x - kThrowLeft, enemy->position().y);
}

void QM_Game::enemy_Move101(QM_Sp* enemy) {
    enemy->moving = true;
}

void QM_Game::enemy_Shoot101(QM_Sp* enemy) {
    enemy->moving = false;
    // Three-way and four-way spreads by turns, counted across rounds.
    addEnemyBullet(enemy->shotCount % 2 == 0 ? 4 : 5, enemy->position().x - kBossFireLeft,
                   enemy->position().y);
    ++enemy->shotCount;
}
