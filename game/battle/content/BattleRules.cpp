/*
 * Works out the battle's numbers from its arguments and the constant tables, and keeps nothing
 * between calls. randomSlotOrder() draws its own random numbers and its result feeds waveMakeup(),
 * while dropKind() and boxCoinDrift() take draws the caller has made. Numbers out of range either
 * go through refuseOutside(), which logs them before the caller falls back, or quietly give 0 or
 * nullptr in the table lookups.
 */
#include "game/battle/content/BattleRules.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/kinds/Kind.h"

namespace battle_rules {
namespace {

constexpr int kMaxDifficulty = 20;
constexpr int kLastSerial = 10000;
constexpr int kWeaponLevels = 40;
constexpr float kLeftMargin = 100, kRightMargin = 200, kVerticalMargin = 100;
constexpr float kHeroHalfExtent = 40;

// The entry of a ten-entry life table, 0 past its end.
int lifeFrom(const std::array<int, 10>& table, int index) {
    // Only the upper end is checked here; enemyLife() picks the table by its first kind, so the
    // index it passes is never negative.
    return index < static_cast<int>(table.size()) ? table[index] : 0;
}

}  // namespace

bool refuseOutside(int value, int first, int last, const char* call) {
    if (value >= first && value <= last) return false;
    kite::warn("%s: %d is outside %d..%d, ignored", call, value, first, last);
    return true;
}

int difficultyFor(int moveDistance, int difficulty) {
    // Up to 999 the given difficulty stays; 1000 gives 1, and 25000 gives 25, which the cap brings
    // to 20.
    if (moveDistance > 999) difficulty = moveDistance / 1000;
    return std::min(difficulty, kMaxDifficulty);
}

int waveAfter(int difficulty, bool fastMode) {
    // Difficulty 0 gives 90 updates and the top difficulty 20 gives 50.
    return fastMode ? 5 : (45 - difficulty) * 2;
}

int distanceAfter(int sprintFactor) {
    // The upper limit keeps 4 * sprintFactor from overflowing, and the lower one keeps the divisor
    // from being zero.
    if (refuseOutside(sprintFactor, 1, std::numeric_limits<int>::max() / 4, "distanceAfter"))
        sprintFactor = 1;
    // Integer division: a factor of 1 gives 1, anything greater gives 0.
    return 4 / (4 * sprintFactor);
}

std::array<int, 4> waveMakeup(int moveDistance, const std::array<int, 4>& order, bool wantEnemy8,
                              bool wantEnemy9) {
    const WaveMakeup* band = &WAVE_MAKEUP.front();
    // The last band that matches wins, so WAVE_MAKEUP must stay sorted by rising `from`.
    for (const WaveMakeup& b : WAVE_MAKEUP)
        if (moveDistance >= b.from) band = &b;
    std::array<int, 4> kinds{};
    // order must hold each of 0 to 3 once, or a slot is left out. At distance 2300 with order {2,
    // 0, 3, 1} the band from 2000 applies: slot 2 has passed 2250 and gets kind 3, the others get
    // kind 2.
    for (int i = 0; i < 4; ++i)
        kinds[order[i]] = moveDistance >= band->upgradeAt[i] ? band->nextKind : band->kind;
    // The overrides come after the loop so that they replace what the band chose.
    if (wantEnemy8) kinds[order[0]] = 8;
    if (wantEnemy9) kinds[order[1]] = 9;
    return kinds;
}

std::array<int, 4> randomSlotOrder() {
    std::array<int, 4> order{};
    std::array<bool, 4> taken{};
    for (int& slot : order) {
        int r;
        // Drawing again on a taken slot means the number of lrand48() calls varies, with four as
        // the least.
        do r = static_cast<int>(lrand48() % 4);
        while (taken[r]);
        slot = r;
        taken[r] = true;
    }
    return order;
}

int waveRow(int slot, int windowHeight) {
    assert(slot >= 0 && slot < 4);  // past it only a row off the field: harmless
    const int h = windowHeight - 40;
    // For a window 680 high h is 640, and slots 0 to 3 lie at 100, 240, 400 and 560.
    return slot == 0 ? h / 8 + 20 : h * (2 * slot + 1) / 8;
}

float enemyFlightTime(int kind, bool fastMode, int difficulty) {
    // Fast mode is tested first, so it also overrides the fixed time of kind 9.
    if (fastMode) return 0.8f;
    if (kind == 9) return 7.0f;
    return 5.0f - 0.1f * static_cast<float>(difficulty);
}

int enemyLife(int kind) {
    // The ranges are tested from the highest down. Kind 121 reads entry 1 of ENEMY_HP_EX, 300; a
    // kind in a gap, such as 115, runs past its table's end and gets 0.
    if (kind >= enemy_kind::kBoss0) return lifeFrom(ENEMY_HP_BOSS, kind - enemy_kind::kBoss0);
    if (kind >= enemy_kind::kHalting) return lifeFrom(ENEMY_HP_EX, kind - enemy_kind::kHalting);
    if (kind >= enemy_kind::kFirstRegular) return lifeFrom(ENEMY_HP, kind - enemy_kind::kFirstRegular);
    return 0;
}

kite::Rect enemyHitRect(int kind, kite::Vec2 position, const kite::Rect& boundingBox) {
    const HitBox* box = nullptr;
    if (kind >= enemy_kind::kFirstRegular && kind <= enemy_kind::kLastRegular)
        box = &REGULAR_HIT_BOX;
    else if (const kinds::Kind* rules = kinds::find(kind))
        box = &rules->box;
    if (!box) return boundingBox;
    return {position.x - box->left, position.y - box->below, box->width, box->height};
}

int mainShotPicture(int weaponLevel) {
    // Two levels share a picture: 0 and 1 use 1, 38 and 39 use 20.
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
    if (refuseOutside(roleIndex, 0, static_cast<int>(SPECIAL_SHOT_AFTER.size()) - 1, "specialShotAfter"))
        return std::numeric_limits<int>::max();
    // The int maximum returned above for a refused dragon is a threshold no int tick can exceed.
    return SPECIAL_SHOT_AFTER[roleIndex];
}

int nextSerial(int serial) {
    return serial + 1 > kLastSerial ? 0 : serial + 1;
}

kite::Rect heroBounds(kite::Size window) {
    // A 1000 by 700 window lets her centre move over x 100 to 800 and y 100 to 600.
    return {kLeftMargin, kVerticalMargin, window.width - kLeftMargin - kRightMargin,
            window.height - 2 * kVerticalMargin};
}

kite::Rect bodyBox(kite::Vec2 hero) {
    return {hero.x - 25, hero.y - 50, 50, 100};
}

kite::Rect smallBox(kite::Vec2 hero) {
    return {hero.x - 25, hero.y - 25, 50, 50};
}

kite::Rect heroBox(kite::Vec2 hero) {
    return {hero.x - kHeroHalfExtent, hero.y - kHeroHalfExtent, 2 * kHeroHalfExtent, 2 * kHeroHalfExtent};
}

kite::Rect ramBox(kite::Vec2 hero, kite::Size heroSize) {
    return {hero.x - heroSize.width, hero.y, 2 * heroSize.width, heroSize.height / 2};
}

kite::Rect beamBox(kite::Vec2 shot) {
    return {shot.x, shot.y - 35, 140, 70};
}

kite::Rect rocketBox(kite::Vec2 rocket) {
    return {rocket.x - 120, rocket.y - 45, 150, 90};
}

kite::Rect enemyShotBox(kite::Vec2 shot) {
    return {shot.x - 30, shot.y - 30, 60, 60};
}

const ShotHit* shotHit(int kind) {
    // The pointer returned leads into the constant table, so it stays valid and nobody frees it.
    for (const ShotHit& hit : SHOT_HITS)
        if (kind >= hit.firstKind && kind <= hit.lastKind) return &hit;
    return nullptr;
}

int shotDamage(int kind, int level, int bulletDamage) {
    if (shot_kind::isMain(kind)) return bulletDamage;
    return specialShotDamage(kind, level);
}

float chilledMoveTime(float enemyMoveTime, int level) {
    if (refuseOutside(level, 1, static_cast<int>(CHILL_SLOWDOWN.size()), "chilledMoveTime"))
        return enemyMoveTime;
    // The table holds the added percentage: level 1 turns 5 seconds into 7.5, level 3 into 10.
    return enemyMoveTime * static_cast<float>(CHILL_SLOWDOWN[level - 1] + 100) / 100;
}

int dropKind(long draw, int moveDistance) {
    // Rule order decides when several match: a draw of 105 leaves 0 by 15 and 5 by 100, and gives
    // the red gem, not the sprint.
    for (const DropRule& rule : DROP_RULES) {
        if (draw % rule.modulus != rule.remainder) continue;
        if (rule.kind == kCoinOrGreenGem)
            return moveDistance <= kGreenGemAfter ? item_kind::kCoin : item_kind::kGreenGem;
        return rule.kind;
    }
    return item_kind::kCoin;
}

const char* itemPicture(int kind) {
    for (const ItemPicture& picture : ITEM_PICTURES)
        if (picture.kind == kind) return picture.frame;
    return nullptr;
}

int itemGold(int kind, int roleIndex) {
    switch (kind) {
        case item_kind::kCoin:
            return roleIndex == 2 ? 2 : 1;
        case item_kind::kRedGem:
            return 10;
        case item_kind::kGreenGem:
            return 20;
        default:
            return 0;
    }
}

int boxCoinDrift(long signDraw, long sizeDraw) {
    // Last digits 0 to 4 drift down, 5 to 9 up; a sign draw of 3 with a size draw of 7 gives -350.
    const int sign = signDraw % 10 <= 4 ? -1 : 1;
    return static_cast<int>(sizeDraw % 10) * 50 * sign;
}

}  // namespace battle_rules
