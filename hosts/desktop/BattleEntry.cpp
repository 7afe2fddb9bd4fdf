/*
 * Sets the level's mission, counted from 0, and builds the battle scene before replacing the
 * running one, so a scene that cannot be made leaves the screen as it was.
 */
#include "hosts/desktop/BattleEntry.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/ScreenFlow.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"

namespace host {

bool enterBattle(int level) {
    if (!setMission(*QM_App::share(), level - 1)) return false;
    kite::Scene* scene = flow::makeScene(flow::Screen::Game);
    if (!scene) return false;
    kite::log("host: straight into the battle on level %d", level);
    kite::Director::shared().replace(scene, 0);
    return true;
}

}  // namespace host
