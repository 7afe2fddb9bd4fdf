// Kind 200, boss 0, the target of level 10: it comes on the first update of its level; in every
// 1.5 s round it drifts for a second, then throws a kind-125 enemy from just left of itself.
// Its life shows in the screen's boss bar, not on the boss.
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/ActionLoop.h"
#include "game/battle/kinds/Boss.h"
#include "game/battle/kinds/Kind.h"

namespace {

constexpr float kThrowLeft = 30;

}  // namespace

constexpr kinds::Kind kinds::KIND_200{.kind = enemy_kind::kBoss0,
                                      .box = {100, 100, 200, 200},
                                      .update = kinds::driftWhileMoving,
                                      .destroyed = kinds::bossFell};

void QM_Game::addEnemy_100() {
    spawn::fromRightEdge(*this, 100, 0.1f, kinds::entry(*this, 500, &QM_Game::enemy100_Act),
                         spawn::Bar::none);
}

void QM_Game::enemy100_Act(QM_Sp* enemy) {
    enemy->runAction(kinds::rounds(*this, &QM_Game::enemy_Move100, 1, &QM_Game::enemy_Shoot100));
}

void QM_Game::enemy_Move100(QM_Sp* enemy) {
    enemy->moving = true;
}

void QM_Game::enemy_Shoot100(QM_Sp* enemy) {
    enemy->moving = false;
    addEnemy_25(enemy->position().x - kThrowLeft, enemy->position().y);
}
