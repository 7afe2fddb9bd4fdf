#pragma once
#include <optional>

#include "engine/base/Geometry.h"

namespace kite {
class Action;
}  // namespace kite
class QM_Game;
class QM_Sp;

// How enemies come on the field: the regular wave, the special kinds and the bosses all spawn here.
namespace spawn {

// Life-bar heights on the enemy's own picture: the regular wave's at its bottom edge, the special
// kinds' a little above.
constexpr float kRegularBarY = 0;
constexpr float kSpecialBarY = 10;

// A random height on the field, 100 .. H - 101, drawn with one lrand48().
float randomHeight(const QM_Game& game);

// Enemy number n (0-9 regular, 20-25, 100, 101) as a sprite of kind ofNumber(n) in enemyLayer, at
// `at` or else at the right edge at a random height, its four-frame animation running; nullptr when
// its picture is missing. The height is drawn after the enemy is made, as kind 124 draws its first
// spot then.
QM_Sp* enemy(QM_Game& game, int number, float frameDelay, std::optional<kite::Vec2> at = {});

// A special enemy or a boss from the right edge on its path, with the special kinds' life bar or
// (a boss, whose life the screen's boss bar shows) without.
enum class Bar { special, none };
void fromRightEdge(QM_Game& game, int number, float frameDelay, kite::Action* path, Bar bar);

// An enemy's flight along path. Where it ends wholly out of sight the enemy leaves the battle at
// once and counts for nothing; where it ends within sight the enemy stays.
kite::Action* flight(kite::Action* path);

// A straight flight across the screen and out to the left.
kite::Action* crossing(const QM_Game& game, float seconds);

}  // namespace spawn
