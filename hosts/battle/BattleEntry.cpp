/*
 * Writes the level's mission, counted from 0, into the record and lets the game's own enterBattle
 * change the scene.
 */
#include "hosts/battle/BattleEntry.h"

#include "engine/base/Log.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"

namespace host {

bool enterBattle(int level) {
    QM_App* app = QM_App::share();
    if (!setMission(*app, level - 1)) return false;
    kite::log("host: straight into the battle on level %d", level);
    return ::enterBattle(*app, BattleWay::atOnce, TutorialPages::passed);
}

}  // namespace host
