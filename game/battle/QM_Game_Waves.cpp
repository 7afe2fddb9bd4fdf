// Waves: the regular wave of four in formation, the special enemies that join as the distance grows,
// the small enemy boss 0 throws, and the two bosses.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

namespace {

constexpr float kRegularBarY = 0;
constexpr float kSpecialBarY = 10;

// Special enemies and bosses come in at the right edge at a random height.
kite::Vec2 rightEdge(const QM_Game& game) {
    const float x = static_cast<float>(static_cast<int>(game.winSize.width + 300));
    const int y = static_cast<int>(lrand48() % static_cast<int>(game.winSize.height - 200)) + 100;
    return {x, static_cast<float>(y)};
}

// Enemy number n (0-9 regular, 20-25, 100, 101) as a sprite of the given kind in enemyLayer, at
// `at` or else at the right edge, its four-frame animation running; nullptr when its picture is
// missing. The height is drawn after the enemy is made, as kind 124 draws its first spot then.
QM_Sp* spawn(QM_Game& game, int number, int kind, float frameDelay, std::optional<kite::Vec2> at = {}) {
    char frame[32], prefix[32];
    std::snprintf(frame, sizeof frame, "enemy%d_0.png", number);
    std::snprintf(prefix, sizeof prefix, "enemy%d_", number);
    QM_Sp* enemy = QM_Sp::createNode(&game, frame, kind, false);
    if (!enemy) return nullptr;
    enemy->setPosition(at ? *at : rightEdge(game));
    game.enemyLayer->addChild(enemy);
    if (kite::Animation* animation = enemy->loadAct(prefix, 4, frameDelay))
        enemy->runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
    return enemy;
}

// A straight flight across the screen and out to the left.
kite::MoveBy* crossing(const QM_Game& game, float seconds) {
    return kite::MoveBy::create(seconds, {-(game.winSize.width + 500), 0});
}

}  // namespace

void QM_Game::addEnemy(int /*kind*/) {
    if (app.bossLevel) return;
    kite::log("addEnemy");
    ++waveCount;

    const std::array<int, 4> order = battle_rules::randomSlotOrder();
    const std::array<int, 4> kinds = battle_rules::waveMakeup(moveDistance, order, wantEnemy8, wantEnemy9);
    wantEnemy8 = wantEnemy9 = false;

    const int windowHeight = static_cast<int>(winSize.height);
    const int baseX = static_cast<int>(winSize.width + 300);
    kite::log("ENEMY_B_Y = %d", baseX);
    const std::array<int, 4>& formation = FORMATIONS[lrand48() % FORMATIONS.size()];

    for (int s = 0; s < 4; ++s) {
        const int k = kinds[s];
        const kite::Vec2 at{static_cast<float>(baseX + formation[s]),
                            static_cast<float>(battle_rules::waveRow(s, windowHeight))};
        QM_Sp* enemy = spawn(*this, k, k + 100, 0.1f, at);
        if (!enemy) continue;
        enemy->waveId = waveCount;
        // The ice shot reads the flight time of the wave's last enemy.
        enemyMoveTime = battle_rules::enemyFlightTime(k, app.fastMode, app.difficulty);
        enemy->runAction(crossing(*this, enemyMoveTime));
        enemy->addLifeBar(kRegularBarY);
    }
}

void QM_Game::addEnemy_20() {
    if (app.bossLevel) return;
    kite::log("addEnemy_20");
    QM_Sp* enemy = spawn(*this, 20, 120, 0.1f);
    if (!enemy) return;
    // It stops in mid-screen for two seconds before flying off.
    enemy->runAction(kite::Sequence::create({
        kite::MoveBy::create(3, {-(winSize.width / 2 + 300), 0}),
        kite::DelayTime::create(2),
        kite::MoveBy::create(2, {-(winSize.width / 2 + 200), 0}),
    }));
    enemy->addLifeBar(kSpecialBarY);
}

void QM_Game::addEnemy_21() {
    if (app.bossLevel) return;
    QM_Sp* enemy = spawn(*this, 21, 121, 0.05f);
    if (!enemy) return;
    enemy->runAction(crossing(*this, 2));
    enemy->addLifeBar(kSpecialBarY);
}

void QM_Game::addEnemy_22() {
    if (app.bossLevel) return;
    QM_Sp* enemy = spawn(*this, 22, 122, 0.1f);
    if (!enemy) return;
    enemy->runAction(crossing(*this, 10));  // slow, firing all the way (its own update)
    enemy->addLifeBar(kSpecialBarY);
}

void QM_Game::addEnemy_23() {
    if (app.bossLevel) return;
    enemy23Lock = true;  // one at a time stays on the field
    QM_Sp* enemy = spawn(*this, 23, 123, 0.1f);
    if (!enemy) return;
    enemy->runAction(kite::Sequence::create({
        kite::MoveBy::create(1, {-400, 0}),
        kite::CallFunc::create([this](kite::Node* n) { enemy23_Act(static_cast<QM_Sp*>(n)); }),
    }));
    enemy->addLifeBar(kSpecialBarY);
}

void QM_Game::addEnemy_24() {
    if (app.bossLevel) return;
    enemy24Lock = true;
    QM_Sp* enemy = spawn(*this, 24, 124, 0.1f);
    if (!enemy) return;
    enemy->runAction(kite::Sequence::create({
        kite::MoveBy::create(1, {-400, 0}),
        kite::CallFunc::create([this](kite::Node* n) { enemy24_Act(static_cast<QM_Sp*>(n)); }),
    }));
    enemy->addLifeBar(kSpecialBarY);
}

void QM_Game::addEnemy_25(float x, float y) {
    // Boss 0 throws these: they come in boss levels too, and never show a life bar.
    QM_Sp* enemy = spawn(*this, 25, 125, 0.1f, kite::Vec2{x, y});
    if (!enemy) return;
    enemy->runAction(crossing(*this, 4));
}

void QM_Game::addEnemy_100() {
    // The boss's life shows in the screen's boss bar, not on the boss.
    QM_Sp* boss = spawn(*this, 100, 200, 0.1f);
    if (!boss) return;
    boss->runAction(kite::Sequence::create({
        kite::MoveBy::create(1, {-500, 0}),
        kite::CallFunc::create([this](kite::Node* n) { enemy100_Act(static_cast<QM_Sp*>(n)); }),
    }));
}

void QM_Game::addEnemy_101() {
    QM_Sp* boss = spawn(*this, 101, 201, 0.1f);
    if (!boss) return;
    boss->runAction(kite::Sequence::create({
        kite::MoveBy::create(1, {-500, 0}),
        kite::CallFunc::create([this](kite::Node* n) { enemy101_Act(static_cast<QM_Sp*>(n)); }),
    }));
}
