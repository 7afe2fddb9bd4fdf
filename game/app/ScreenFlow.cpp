/*
 * Guards and performs the changes between the game's screens. A trigger is looked up as an edge
 * with a start and an end; the change happens only if the screen on display is the edge's start,
 * and the new scene then replaces the running one with a cross-fade. The current screen is not
 * stored here but read from the director's running scene on each request.
 */
#include "game/app/ScreenFlow.h"

#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/QM_Game.h"
#include "game/screens/QM_Cj.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"

namespace flow {

// These strings are compared with typeName() in runningScreen, so each must match its class's type
// name exactly, or that screen is no longer recognised and the ways out of it are refused.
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
        case Screen::Cj:
            return QM_Cj::scene();
    }
    return nullptr;
}

// Only the scene's first child is examined, so a screen's own layer must be added before anything
// else.
std::optional<Screen> runningScreen() {
    const kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene || scene->children().empty()) return std::nullopt;
    const std::string_view running = scene->children().front()->typeName();
    // A new Screen value must be added to this list too, since nothing here makes the compiler ask
    // for it.
    for (Screen s : {Screen::Menu, Screen::MeiZi, Screen::Dragon, Screen::Guanka, Screen::Game,
                     Screen::Result, Screen::Cj})
        if (running == nameOf(s)) return s;
    return std::nullopt;
}

bool mayFollow(Trigger t) {
    const Edge& edge = edgeOf(t);
    const std::optional<Screen> here = runningScreen();
    // An empty optional never equals a screen, so with no known screen running the trigger is
    // refused.
    if (here == edge.from) return true;
    kite::warn("flow: the way from %s to %s is not taken from %s", nameOf(edge.from), nameOf(edge.to),
               here ? nameOf(*here) : "no screen");
    return false;
}

bool follow(Trigger t) {
    // Checked before the scene is built, so a refused trigger creates nothing and leaves the
    // running screen as it was.
    if (!mayFollow(t)) return false;
    kite::Scene* next = makeScene(edgeOf(t).to);
    if (!next) return false;
    kite::Director::shared().replace(next, kCrossFade);
    return true;
}

}  // namespace flow
