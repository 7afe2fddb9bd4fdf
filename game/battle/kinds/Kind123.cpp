// Kind 123, the drifter: from 3000 on the distance, one every 700 updates comes in and stays, one at
// a time, drifting up and down for two seconds and then firing three bullets, round after round.
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/ActionLoop.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr kinds::Wave WAVE{.afterDistance = 2999,
                           .period = 699,
                           .timer = &QM_Game::wave23Tick,
                           .spawn = &QM_Game::addEnemy_23,
                           .lock = &QM_Game::enemy23Lock};

void released(QM_Game& game, int, int) {
    game.enemy23Lock = false;
}

}  // namespace

constexpr kinds::Kind kinds::KIND_123{.kind = enemy_kind::kDrifter,
                                      .box = {45, 45, 90, 90},
                                      .wave = &WAVE,
                                      .update = kinds::driftWhileMoving,
                                      .destroyed = released};

void QM_Game::addEnemy_23() {
    if (app.bossLevel) return;
    enemy23Lock = true;
    spawn::fromRightEdge(*this, 23, 0.1f, kinds::entry(*this, 400, &QM_Game::enemy23_Act),
                         spawn::Bar::special);
}

void QM_Game::enemy23_Act(QM_Sp* enemy) {
    enemy->runAction(kinds::rounds(*this, &QM_Game::enemy_Move0, 2, &QM_Game::enemy_Shoot0));
}

void QM_Game::enemy_Move0(QM_Sp* enemy) {
    enemy->moving = true;  // its own update drifts it while this is set
}

void QM_Game::enemy_Shoot0(QM_Sp* enemy) {
    enemy->moving = false;
    addEnemyBullet(1, enemy->position().x, enemy->position().y);
}
