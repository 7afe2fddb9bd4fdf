// Kind 201, boss 1, the target of level 20: in every 6 s round it fires two spreads from in front of itself,
// three-way and four-way by turns counted across rounds, then charges across the screen and comes back in at
// the one height drawn when its loop began. Its box sits off-centre, reaching further right; its life shows
// in the screen's boss bar.
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/ActionLoop.h"
#include "game/battle/kinds/Boss.h"
#include "game/battle/kinds/Kind.h"

namespace {

constexpr float kFireLeft = 100;

}  // namespace

constexpr kinds::Kind kinds::KIND_201{.kind = enemy_kind::kBoss1,
                                      .box = {115, 100, 330, 200},
                                      .update = kinds::driftWhileMoving,
                                      .destroyed = kinds::bossFell};

void QM_Game::addEnemy_101() {
    spawn::fromRightEdge(*this, 101, 0.1f, kinds::entry(*this, 500, &QM_Game::enemy101_Act),
                         spawn::Bar::none);
}

void QM_Game::enemy101_Act(QM_Sp* enemy) {
    const float comeBackY = spawn::randomHeight(*this);
    enemy->runAction(kinds::loop({
        kite::DelayTime::create(0.5f),
        kinds::step(*this, &QM_Game::enemy_Move101),
        kite::DelayTime::create(1),
        kinds::step(*this, &QM_Game::enemy_Shoot101),
        kite::DelayTime::create(0.5f),
        kinds::step(*this, &QM_Game::enemy_Move101),
        kite::DelayTime::create(1),
        kinds::step(*this, &QM_Game::enemy_Shoot101),
        kite::DelayTime::create(0.5f),
        kite::MoveBy::create(1, {-winSize.width, 0}),  // the charge across the screen
        kite::Place::create({winSize.width + 300, comeBackY}),
        kite::MoveBy::create(0.5f, {-500, 0}),
    }));
}

void QM_Game::enemy_Move101(QM_Sp* enemy) {
    enemy->moving = true;
}

void QM_Game::enemy_Shoot101(QM_Sp* enemy) {
    enemy->moving = false;
    addEnemyBullet(enemy->shotCount % 2 == 0 ? 4 : 5, enemy->position().x - kFireLeft, enemy->position().y);
    ++enemy->shotCount;
}
