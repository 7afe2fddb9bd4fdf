#pragma once
#include <array>

#include "engine/base/Geometry.h"

// The battle's rules that need no nodes. Every duration counts updates of the battle's clock.
namespace battle_rules {

// Counters that wrap go back to 0 above 999.
constexpr int wrap(int counter) {
    return counter > 999 ? 0 : counter;
}

// Difficulty after the distance grew: distance / 1000 once past 999, never above 20.
int difficultyFor(int moveDistance, int difficulty);

// A regular wave comes when enemyTick exceeds this.
int waveAfter(int difficulty, bool fastMode);

// The distance advances when moveTick exceeds this.
int distanceAfter(int sprintFactor);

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

// A special shot's damage (kinds 100-103, level 1-3); 0 for anything else.
int specialShotDamage(int kind, int level);

// The special shot fires when dragonShotTick exceeds this, by dragon 0-3.
int specialShotAfter(int roleIndex);

// The next piercing-shot serial: 0 after 10000.
int nextSerial(int serial);

}  // namespace battle_rules
