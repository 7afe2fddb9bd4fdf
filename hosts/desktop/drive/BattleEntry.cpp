#include "hosts/desktop/drive/BattleEntry.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"

namespace host {

bool enterBattle(int level) {
    QM_App* app = QM_App::share();
    if (!setMission(*app, level - 1)) return false;
    // A battle asked for by name is flown at once: the tutorial's pages that would freeze it are
    // passed over for this run (the store keeps its own step).
    if (app->teachIndex < QM_Teach::kFirstResultPage) app->teachIndex = QM_Teach::kFirstResultPage;
    kite::Scene* scene = flow::makeScene(flow::Screen::Game);
    if (!scene) return false;
    kite::log("host: straight into the battle on level %d", level);
    kite::Director::shared().replace(scene, 0);
    return true;
}

}  // namespace host
