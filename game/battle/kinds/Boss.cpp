/*
 * Records a boss's fall in the app's level-end state, whatever its coordinates.
 */
#include "game/battle/kinds/Boss.h"

#include "game/battle/QM_Game.h"
#include "game/state/QM_App.h"

namespace kinds {

void bossFell(QM_Game& game, int, int) {
    game.app.bossDefeated = true;
    game.app.levelCleared = true;
    game.app.endTick = 0;
}

}  // namespace kinds
