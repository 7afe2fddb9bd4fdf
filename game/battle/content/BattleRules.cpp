#include "game/battle/content/BattleRules.h"

#include <algorithm>
#include <cassert>

#include "game/battle/content/BattleTables.h"

namespace battle_rules {
namespace {

constexpr int kMaxDifficulty = 20;
constexpr int kLastSerial = 10000;
constexpr int kWeaponLevels = 40;

// The entry of a ten-entry life table, 0 past its end.
int lifeFrom(const std::array<int, 10>& table, int index) {
    return index < static_cast<int>(table.size()) ? table[index] : 0;
}

}  // namespace

int difficultyFor(int moveDistance, int difficulty) {
    if (moveDistance > 999) difficulty = moveDistance / 1000;
    return std::min(difficulty, kMaxDifficulty);
}

int waveAfter(int difficulty, bool fastMode) {
    return fastMode ? 5 : (45 - difficulty) * 2;
}

int distanceAfter(int sprintFactor) {
    assert(sprintFactor > 0);
    return 4 / (4 * sprintFactor);
}

std::array<int, 4> waveMakeup(int moveDistance, const std::array<int, 4>& order, bool wantEnemy8,
                              bool wantEnemy9) {
    const WaveMakeup* band = &WAVE_MAKEUP.front();
    for (const WaveMakeup& b : WAVE_MAKEUP)
        if (moveDistance >= b.from) band = &b;
    std::array<int, 4> kinds{};
    for (int i = 0; i < 4; ++i)
        kinds[order[i]] = moveDistance >= band->upgradeAt[i] ? band->nextKind : band->kind;
    if (wantEnemy8) kinds[order[0]] = 8;
    if (wantEnemy9) kinds[order[1]] = 9;
    return kinds;
}

int waveRow(int slot, int windowHeight) {
    assert(slot >= 0 && slot < 4);
    const int h = windowHeight - 40;
    return slot == 0 ? h / 8 + 20 : h * (2 * slot + 1) / 8;
}

float enemyFlightTime(int kind, bool fastMode, int difficulty) {
    if (fastMode) return 0.8f;
    if (kind == 9) return 7.0f;
    return 5.0f - 0.1f * static_cast<float>(difficulty);
}

int enemyLife(int kind) {
    if (kind >= 200) return lifeFrom(ENEMY_HP_BOSS, kind - 200);
    if (kind >= 120) return lifeFrom(ENEMY_HP_EX, kind - 120);
    if (kind >= 100) return lifeFrom(ENEMY_HP, kind - 100);
    return 0;
}

kite::Rect enemyHitRect(int kind, kite::Vec2 position, const kite::Rect& boundingBox) {
    for (const HitBox& box : ENEMY_HIT_BOXES)
        if (kind >= box.firstKind && kind <= box.lastKind)
            return {position.x - box.left, position.y - box.below, box.width, box.height};
    return boundingBox;
}

int mainShotPicture(int weaponLevel) {
    return weaponLevel / 2 + 1;
}

int mainShotDamage(int weaponLevel) {
    return weaponLevel >= 0 && weaponLevel < kWeaponLevels ? weaponLevel + 1 : 0;
}

int specialShotDamage(int kind, int level) {
    for (const SpecialShot& shot : SPECIAL_SHOTS)
        if (shot.kind == kind && level >= 1 && level <= static_cast<int>(shot.damage.size()))
            return shot.damage[level - 1];
    return 0;
}

int specialShotAfter(int roleIndex) {
    assert(roleIndex >= 0 && roleIndex < static_cast<int>(SPECIAL_SHOT_AFTER.size()));
    return SPECIAL_SHOT_AFTER[roleIndex];
}

int nextSerial(int serial) {
    return serial + 1 > kLastSerial ? 0 : serial + 1;
}

}  // namespace battle_rules
