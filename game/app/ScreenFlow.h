#pragma once
#include <array>
#include <cstddef>
#include <optional>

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
    makeCj,         // character screen: to the achievements
    cjBackMeiZi,    // achievements opened from the character screen: back
};

struct Edge {
    Trigger trigger;
    Screen from;
    Screen to;
};

constexpr float kCrossFade = 0.5f;

constexpr std::array<Edge, 16> SCREEN_FLOW{{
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
    {Trigger::makeCj, Screen::MeiZi, Screen::Cj},
    {Trigger::cjBackMeiZi, Screen::Cj, Screen::MeiZi},
}};

namespace checks {
constexpr bool everyTriggerHasItsEdge() {
    for (std::size_t i = 0; i < SCREEN_FLOW.size(); ++i)
        if (static_cast<std::size_t>(SCREEN_FLOW[i].trigger) != i) return false;
    return true;
}
}  // namespace checks
static_assert(checks::everyTriggerHasItsEdge(), "SCREEN_FLOW lists one edge per trigger, in trigger order");

constexpr const Edge& edgeOf(Trigger t) {
    return SCREEN_FLOW[static_cast<std::size_t>(t)];
}

const char* nameOf(Screen s);

// A new scene of the screen.
kite::Scene* makeScene(Screen s);

// The flow's screen whose scene is running; nothing before the first scene.
std::optional<Screen> runningScreen();

// True when the trigger's edge leaves the running screen. An edge taken from another screen (one on
// its way out, a stray call) is refused, with a log line.
bool mayFollow(Trigger t);

// Replaces the running scene with the trigger's target, cross-fading for half a second. False, and
// nothing changes, when the edge is refused or its target cannot be made.
bool follow(Trigger t);

}  // namespace flow
