// Kind 121, the dashing enemy: from 1600 on the distance, one every 500 updates crosses the screen
// in two seconds.
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr kinds::Wave WAVE{
    .afterDistance = 1599, .period = 499, .timer = &QM_Game::wave21Tick, .spawn = &QM_Game::addEnemy_21};

}  // namespace

constexpr kinds::Kind kinds::KIND_121{.kind = enemy_kind::kDashing, .box = {45, 45, 90, 90}, .wave = &WAVE};

void QM_Game::addEnemy_21() {
    if (app.bossLevel) return;
    spawn::fromRightEdge(*this, 21, 0.05f, spawn::crossing(*this, 2), spawn::Bar::special);
}
