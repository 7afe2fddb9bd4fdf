// The regular wave: four enemies in formation from the right edge, harder as the distance grows.
// The special kinds and the bosses spawn in their own files (battle/kinds).
#include <array>
#include <cstdlib>

#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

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
        QM_Sp* enemy = spawn::enemy(*this, k, 0.1f, at);
        if (!enemy) continue;
        enemy->waveId = waveCount;
        // The ice shot reads the flight time of the wave's last enemy.
        enemyMoveTime = battle_rules::enemyFlightTime(k, app.fastMode, app.difficulty);
        enemy->runAction(spawn::crossing(*this, enemyMoveTime));
        enemy->addLifeBar(spawn::kRegularBarY);
    }
}
