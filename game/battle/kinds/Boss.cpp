#include "game/battle/kinds/Boss.h"

#include <algorithm>

#include "engine/scene/Layer.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

namespace kinds {

void bossUpdate(QM_Sp& boss) {
    if (boss.game && boss.game->bossHpLayer)
        if (kite::Node* fill = boss.game->bossHpLayer->childByTag(QM_Game::kBossFillTag))
            fill->setScaleX(static_cast<float>(std::max(boss.life, 0)) / static_cast<float>(boss.maxLife));
    if (boss.moving) boss.drift();
}

void bossFell(QM_Game& game, int, int) {
    game.app.bossDefeated = true;
    game.app.levelCleared = true;
    game.app.endTick = 0;
}

}  // namespace kinds
