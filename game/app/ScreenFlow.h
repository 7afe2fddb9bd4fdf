#pragma once
#include <array>

namespace kite {
class Scene;
}

// Where each screen leads. Every screen change of the game goes through here.
namespace flow {

enum class Screen { Menu, MeiZi, Dragon, Guanka, Game, Result, Cj };

enum class Trigger {
    menuRole,       // main menu: start
    cjBack,         // achievements: back
    setBack,        // settings: the Back key, whatever screen they were opened on
    makeGK,         // character screen: to the level map
    makeDragon,     // character screen: to the dragons
    makeClose,      // dragon screen: close
    gkPress_game,   // level map: start the battle
    gkBack,         // level map: back
    gameOver_new,   // battle over
    pauseStateFuc,  // pause menu: leave the battle
    resultMeiZi,    // result: to the level map
    resultZhenR,    // result: to the character screen
    cjFuc0,         // result: the achievement tip
    resultBack,     // result: the Back key
};

struct Edge {
    Trigger trigger;
    Screen from;
    Screen to;
};

constexpr float kCrossFade = 0.5f;

constexpr std::array<Edge, 14> SCREEN_FLOW{{
    {Trigger::menuRole, Screen::Menu, Screen::MeiZi},
    {Trigger::cjBack, Screen::Cj, Screen::Menu},
    {Trigger::setBack, Screen::MeiZi, Screen::Menu},
    {Trigger::makeGK, Screen::MeiZi, Screen::Guanka},
    {Trigger::makeDragon, Screen::MeiZi, Screen::Dragon},
    {Trigger::makeClose, Screen::Dragon, Screen::MeiZi},
    {Trigger::gkPress_game, Screen::Guanka, Screen::Game},
    {Trigger::gkBack, Screen::Guanka, Screen::MeiZi},
    {Trigger::gameOver_new, Screen::Game, Screen::Result},
    {Trigger::pauseStateFuc, Screen::Game, Screen::MeiZi},
    {Trigger::resultMeiZi, Screen::Result, Screen::Guanka},
    {Trigger::resultZhenR, Screen::Result, Screen::MeiZi},
    {Trigger::cjFuc0, Screen::Result, Screen::Cj},
    {Trigger::resultBack, Screen::Result, Screen::Menu},
}};

constexpr Screen targetOf(Trigger t) {
    for (const Edge& e : SCREEN_FLOW)
        if (e.trigger == t) return e.to;
    return Screen::Menu;
}

const char* nameOf(Screen s);

// A new scene of the screen; nullptr (with a log line) for a screen this build does not have yet.
kite::Scene* makeScene(Screen s);

// Replaces the running scene with the trigger's target, cross-fading for half a second.
// Returns false when the target cannot be made (nothing changes).
bool follow(Trigger t);

}  // namespace flow
