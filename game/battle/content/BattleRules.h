#pragma once
#include <array>

#include "engine/base/Geometry.h"
#include "game/battle/content/Kinds.h"

struct ShotHit;

// The battle's rules that need no nodes. Every duration counts updates of the battle's clock.
namespace battle_rules {

// A caller's number outside first..last is refused in every build with one log line naming the call,
// as a null node is: `if (refuseOutside(level, 1, 3, "chilledMoveTime")) return …;`. True when refused.
bool refuseOutside(int value, int first, int last, const char* call);

// The battle's clock: one update every this many seconds.
constexpr float kUpdateSeconds = 0.03f;

// Counters that wrap go back to 0 above 999.
constexpr int wrap(int counter) {
    return counter > 999 ? 0 : counter;
}

// Difficulty after the distance grew: distance / 1000 once past 999, never above 20.
int difficultyFor(int moveDistance, int difficulty);

// A regular wave comes when enemyTick exceeds this.
int waveAfter(int difficulty, bool fastMode);

// The distance advances when moveTick exceeds this; a sprintFactor below 1 is refused and counts as 1.
int distanceAfter(int sprintFactor);

// The four slots of a regular wave (or rows of a rocket volley) in a random order: slot i of the
// result is drawn by lrand48() % 4 until an untaken one comes.
std::array<int, 4> randomSlotOrder();

// The kinds (0-9) of the four slots of a regular wave. order lists the slots in their random order;
// the two overrides put kind 8 on order[0] and kind 9 on order[1].
std::array<int, 4> waveMakeup(int moveDistance, const std::array<int, 4>& order, bool wantEnemy8,
                              bool wantEnemy9);

// Row height of a regular wave's slot for the window height.
int waveRow(int slot, int windowHeight);

// Seconds a regular enemy of kind 0-9 takes to cross the screen.
float enemyFlightTime(int kind, bool fastMode, int difficulty);

// The enemy's life at creation, by sprite kind (0 for kinds without a life).
int enemyLife(int kind);

// The enemy's collision rectangle around its position; kinds without their own use the bounding box.
kite::Rect enemyHitRect(int kind, kite::Vec2 position, const kite::Rect& boundingBox);

// The main shot of a weapon level 0-39: its picture number and its damage.
int mainShotPicture(int weaponLevel);
int mainShotDamage(int weaponLevel);

// The main shot fires when fireTick exceeds this; a single shot flies this far above her centre.
constexpr int kMainShotAfter = 3;
constexpr float kMainShotHeight = 30;

// A special shot's damage (kinds 100-103, level 1-3); 0 for anything else.
int specialShotDamage(int kind, int level);

// The special shot fires when dragonShotTick exceeds this, by dragon 0-3. Any other dragon is refused
// and never fires one.
int specialShotAfter(int roleIndex);

// The special shot dragon 0-3 fires, and at which level.
constexpr int dragonShotKind(int roleIndex) {
    return shot_kind::kFireball + roleIndex;
}
constexpr int kDragonShotLevel = 1;

// The next piercing-shot serial: 0 after 10000.
int nextSerial(int serial);

// Where her centre may go in a window of this size: the right margin leaves room to see what comes.
kite::Rect heroBounds(kite::Size window);

// The hit boxes of the heroine at hero (her position) and of the objects that meet her, each
// (x, y, width, height) from the bottom-left corner.
kite::Rect bodyBox(kite::Vec2 hero);                      // against enemies and items
kite::Rect smallBox(kite::Vec2 hero);                     // against enemy shots
kite::Rect heroBox(kite::Vec2 hero);                      // her own, kept on her update: against rockets
kite::Rect ramBox(kite::Vec2 hero, kite::Size heroSize);  // against enemies during a sprint
kite::Rect beamBox(kite::Vec2 shot);
kite::Rect rocketBox(kite::Vec2 rocket);
kite::Rect enemyShotBox(kite::Vec2 shot);

// How a shot of this kind hits an enemy; nullptr for kinds that do not hit enemies.
const ShotHit* shotHit(int kind);

// What a hit of the shot takes from the enemy's life: the main shot's own damage, a special shot's
// by its level.
int shotDamage(int kind, int level, int bulletDamage);

// The enemies' flight time once an ice ball of this level (1-3) has chilled one. Any other level is
// refused and slows nothing.
float chilledMoveTime(float enemyMoveTime, int level);

// The kind of item a destroyed enemy drops for the draw.
int dropKind(long draw, int moveDistance);

// The picture of an item kind; nullptr for a kind that has none.
const char* itemPicture(int kind);

// The gold an item is worth when picked up: a coin 1 (2 with dragon 2), the gems 10 and 20.
int itemGold(int kind, int roleIndex);

// The vertical drift of a coin knocked out of an item box, from the sign draw and the size draw:
// -450 .. 450 in steps of 50.
int boxCoinDrift(long signDraw, long sizeDraw);

}  // namespace battle_rules
