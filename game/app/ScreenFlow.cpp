/*
 * Turns a trigger into a scene change: follow asks targetOf for the trigger's screen, makeScene
 * builds its scene, and the Director fades over to it. A null scene ends the change before the
 * Director is called.
 */
#include "game/app/ScreenFlow.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/QM_Game.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"

namespace flow {

const char* nameOf(Screen s) {
    switch (s) {
        case Screen::Menu:
            return "QM_Menu";
        case Screen::MeiZi:
            return "QM_MeiZi";
        case Screen::Dragon:
            return "QM_Dragon";
        case Screen::Guanka:
            return "QM_Guanka";
        case Screen::Game:
            return "QM_Game";
        case Screen::Result:
            return "QM_Result";
        case Screen::Cj:
            return "QM_Cj";
    }
    // Reached only by a value outside the enum, since each screen has its case.
    return "?";
}

kite::Scene* makeScene(Screen s) {
    switch (s) {
        case Screen::Menu:
            return QM_Menu::scene();
        case Screen::MeiZi:
            return QM_MeiZi::scene();
        case Screen::Dragon:
            return QM_Dragon::scene();
        case Screen::Guanka:
            return QM_Guanka::scene();
        case Screen::Game:
            return QM_Game::scene();
        case Screen::Result:
            return QM_Result::scene();
        // Screen::Cj ends here: cjFuc0 leads to it, so that trigger logs "QM_Cj" and follow
        // returns false.
        default:
            break;
    }
    kite::log("screen %s is not in this build", nameOf(s));
    return nullptr;
}

bool follow(Trigger t) {
    // The edge's from is not checked against the running screen.
    kite::Scene* next = makeScene(targetOf(t));
    if (!next) return false;
    kite::Director::shared().replace(next, kCrossFade);
    return true;
}

}  // namespace flow
