// Kind 125, the thrown enemy: boss 0 throws one every round, boss levels included. It crosses the
// screen in four seconds without a life bar, and bursts into a ring of eight shots when destroyed.
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"

namespace {

void burst(QM_Game& game, int x, int y) {
    game.addEnemyBullet(3, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

constexpr kinds::Kind kinds::KIND_125{
    .kind = enemy_kind::kThrown, .box = {50, 50, 100, 100}, .destroyed = burst};

void QM_Game::addEnemy_25(float x, float y) {
    QM_Sp* enemy = spawn::enemy(*this, 25, 0.1f, kite::Vec2{x, y});
    if (!enemy) return;
    enemy->runAction(spawn::crossing(*this, 4));
}
