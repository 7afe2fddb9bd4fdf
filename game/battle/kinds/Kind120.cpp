// Kind 120, the halting enemy: from 800 on the distance, one every 400 updates comes in at the right
// edge, stops in mid-screen for two seconds and flies off.
#include "engine/action/CompositeActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr kinds::Wave WAVE{
    .afterDistance = 799, .period = 399, .timer = &QM_Game::wave20Tick, .spawn = &QM_Game::addEnemy_20};

}  // namespace

constexpr kinds::Kind kinds::KIND_120{.kind = enemy_kind::kHalting, .box = {60, 60, 120, 120}, .wave = &WAVE};

void QM_Game::addEnemy_20() {
    if (app.bossLevel) return;
    kite::log("addEnemy_20");
    spawn::fromRightEdge(*this, 20, 0.1f,
                         spawn::flight(kite::Sequence::create({
                             kite::MoveBy::create(3, {-(winSize.width / 2 + 300), 0}),
                             kite::DelayTime::create(2),
                             kite::MoveBy::create(2, {-(winSize.width / 2 + 200), 0}),
                         })),
                         spawn::Bar::special);
}
