// Kind 122, the gunner: from 2400 on the distance, one every 600 updates crosses the screen slowly,
// firing one bullet to the left every 51 of its own updates whatever else it is doing.
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr kinds::Wave WAVE{
    .afterDistance = 2399, .period = 599, .timer = &QM_Game::wave22Tick, .spawn = &QM_Game::addEnemy_22};
constexpr int kFireAfter = 50;  // it fires when its counter exceeds this

void fireAsItGoes(QM_Sp& enemy) {
    if (++enemy.bobTick <= kFireAfter) return;
    enemy.bobTick = 0;
    enemy.game->addEnemyBullet(0, enemy.position().x, enemy.position().y);
}

}  // namespace

constexpr kinds::Kind kinds::KIND_122{
    .kind = enemy_kind::kGunner, .box = {45, 45, 90, 90}, .wave = &WAVE, .update = fireAsItGoes};

void QM_Game::addEnemy_22() {
    if (app.bossLevel) return;
    spawn::fromRightEdge(*this, 22, 0.1f, spawn::crossing(*this, 10), spawn::Bar::special);
}
