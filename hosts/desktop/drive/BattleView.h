#pragma once
#include "engine/base/Geometry.h"

// What the bot reads off the battle's own rules: the places her centre must keep out of, and what
// her guns take from an enemy. The battle's boxes and rates live in battle_rules; only the bot's
// own margins live here.
namespace host::battle_view {

// An enemy's body (its hit box): her body box meets it.
kite::Rect enemyKeepOut(const kite::Rect& enemyHit);
// An enemy shot at its position: her small box meets it.
kite::Rect shotKeepOut(kite::Vec2 shot);
// A rocket at its position meets the box she keeps herself, which she moves only on her own update:
// it trails her by up to two frames of a fast drag, so the rocket is given this much more berth on
// each side. Across a volley's rows the margin stays small, or the free row between two rockets
// would look shut.
constexpr kite::Vec2 kRocketMargin{40, 12};
kite::Rect rocketKeepOut(kite::Vec2 rocket);

// The life per second her guns take from an enemy on her gun's row: the main gun of the weapon
// level and the special shot of dragon roleIndex (none for a dragon out of range), each as often as
// it comes round.
float firepower(int weaponLevel, int roleIndex);

}  // namespace host::battle_view
