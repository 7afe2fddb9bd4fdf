/*
 * Checks the number rules of the battle as plain functions, with no battle started. Most tests run
 * a table of inputs and expected results through one rule and put the inputs into the failure
 * message. Counters, serials and random draws are passed in as arguments, so the test owns them
 * and the results repeat. Many tables take values from both sides of a limit, such as 1999 and
 * 2000, so that moving the limit by one shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

#include "game/battle/content/BattleRules.h"
#include "tests/support/Harness.h"

using namespace battle_rules;

namespace {

// The rows from 1000 on fit distance / 1000 in whole numbers, held at 20: 2999 gives 2, and 99999
// gives 20 rather than 99.
TEST(BattleRules, DifficultyFollowsTheDistanceFromTwoThousandAndStopsAtTwenty) {
    struct Case {
        int distance, before, after;
    } cases[] = {
        {0, 1, 1},       {999, 1, 1},     {1999, 1, 1},    {2000, 1, 2}, {2999, 2, 2},
        {20000, 19, 20}, {20999, 20, 20}, {99999, 20, 20}, {500, 7, 7},  // below 1000 the distance leaves it
                                                                         // alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(difficultyFor(c.distance, c.before), c.after) << "distance " << c.distance;
}

TEST(BattleRules, AWaveComesOneUpdateAfterItsThreshold) {
    // enemyTick counts up from 0 and a wave comes when it exceeds the threshold: period = threshold + 1.
    struct Case {
        int difficulty;
        bool sprint;
        // Outside a sprint the periods fit 91 - 2 x difficulty, so 1 gives 89 and 20 gives 51. In
        // a sprint the difficulty makes no difference.
        int period;
    } cases[] = {{1, false, 89}, {20, false, 51}, {10, false, 71}, {1, true, 6}, {20, true, 6}};
    for (const Case& c : cases) {
        int tick = 0, updates = 0;
        // Adds first and compares afterwards. With a threshold of 88, tick 88 does not exceed it
        // and tick 89 does, hence a period of 89.
        do {
            ++tick;
            ++updates;
        } while (!(tick > waveAfter(c.difficulty, c.sprint)));
        EXPECT_EQ(updates, c.period) << "difficulty " << c.difficulty << " sprint " << c.sprint;
    }
}

TEST(BattleRules, TheDistanceAdvancesEverySecondUpdateAndEveryUpdateInASprint) {
    // The results are thresholds to be exceeded: a counter passes 1 at its second step and 0 at
    // its first. The argument is the sprint factor, 1 in plain flight.
    EXPECT_EQ(distanceAfter(1), 1);
    EXPECT_EQ(distanceAfter(5), 0);
}

TEST(BattleRules, WaveMakeupGrowsWithTheDistanceInTheSlotsRandomOrder) {
    // Expected kinds are listed by position in the random order (o0 .. o3), not by slot.
    struct Case {
        int distance;
        bool want8, want9;
        // From 2000 on the rows fit a base kind of distance / 1000, with one slot raised by one
        // for each further 250, held at 7: 2500 gives base 2 and two raised slots. Below 2000 one
        // slot is raised for each 500. A wanted 8 takes the first place in the order and a wanted
        // 9 the second, whatever stood there.
        std::array<int, 4> byOrder;
    } cases[] = {
        {0, false, false, {0, 0, 0, 0}},     {499, false, false, {0, 0, 0, 0}},
        {500, false, false, {1, 0, 0, 0}},   {1000, false, false, {1, 1, 0, 0}},
        {1999, false, false, {1, 1, 1, 0}},  {2000, false, false, {2, 2, 2, 2}},
        {2249, false, false, {2, 2, 2, 2}},  {2250, false, false, {3, 2, 2, 2}},
        {2499, false, false, {3, 2, 2, 2}},  {2500, false, false, {3, 3, 2, 2}},
        {2600, false, false, {3, 3, 2, 2}},  {2999, false, false, {3, 3, 3, 2}},
        {3000, false, false, {3, 3, 3, 3}},  {3250, false, false, {4, 3, 3, 3}},
        {5000, false, false, {5, 5, 5, 5}},  {6999, false, false, {7, 7, 7, 6}},
        {7249, false, false, {7, 7, 7, 7}},  {7250, false, false, {7, 7, 7, 7}},
        {99999, false, false, {7, 7, 7, 7}}, {0, true, true, {8, 9, 0, 0}},
        {2600, true, true, {8, 9, 2, 2}},    {3000, false, true, {3, 9, 3, 3}},
        {1999, true, false, {8, 1, 1, 0}},
    };
    // The second order is needed because a rule that ignored the order would pass with the first.
    // There o0 is slot 2, so at distance 2250 the lone 3 must stand in slot 2.
    constexpr std::array<std::array<int, 4>, 2> orders{{{0, 1, 2, 3}, {2, 0, 3, 1}}};
    for (const auto& order : orders) {
        for (const Case& c : cases) {
            const std::array<int, 4> kinds = waveMakeup(c.distance, order, c.want8, c.want9);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(kinds[order[i]], c.byOrder[i])
                    << "distance " << c.distance << " o" << i << " (slot " << order[i] << ")";
        }
    }
}

TEST(BattleRules, WaveRowsSpreadOverTheWindowHeight) {
    struct Case {
        int height;
        // The rows fit the middle of each quarter of the height with a fixed shift of 15, -15, -25
        // and -35. For slot 1 of 640 that is 240 - 15 = 225. Two heights tell the part that scales
        // from the shift that does not.
        std::array<int, 4> rows;
    } cases[] = {{640, {95, 225, 375, 525}}, {480, {75, 165, 275, 385}}};
    for (const Case& c : cases)
        for (int s = 0; s < 4; ++s) EXPECT_EQ(waveRow(s, c.height), c.rows[s]) << c.height << " slot " << s;
}

TEST(BattleRules, FlightTimesBySprintKindAndDifficulty) {
    struct Case {
        int kind;
        bool sprint;
        int difficulty;
        // Kinds 0 and 7 fit 5 - difficulty / 10 seconds, so difficulty 10 gives 4.0. Kind 9 takes
        // 7 s at either difficulty, and a sprint brings kinds 0 and 9 down to 0.8 s.
        float seconds;
    } cases[] = {{0, false, 1, 4.9f},  {0, false, 20, 3.0f}, {7, false, 10, 4.0f}, {9, false, 1, 7.0f},
                 {9, false, 20, 7.0f}, {9, true, 1, 0.8f},   {0, true, 20, 0.8f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(enemyFlightTime(c.kind, c.sprint, c.difficulty), c.seconds)
            << "kind " << c.kind << " sprint " << c.sprint << " difficulty " << c.difficulty;
}

TEST(BattleRules, LifeByKind) {
    struct Case {
        int kind, life;
    } cases[] = {{100, 10},   {101, 50},   {102, 80},  {103, 110}, {104, 150}, {105, 190},
                 {106, 230},  {107, 100},  {108, 100}, {109, 100}, {110, 0},   {120, 400},
                 {121, 300},  {122, 600},  {123, 600}, {124, 300}, {125, 150}, {126, 0},
                 {200, 4000}, {201, 6000}, {202, 0},   {20, 0},    {23, 0}};
    for (const Case& c : cases) EXPECT_EQ(enemyLife(c.kind), c.life) << "kind " << c.kind;
}

TEST(BattleRules, HitRectanglesAroundThePositionAndBoss1sOffCentreBox) {
    const kite::Vec2 at{300, 200};
    // A box 40 by 60 around the position, unlike the size of any kind listed with its own
    // rectangle. Kinds without one must hand it back unchanged.
    const kite::Rect box{280, 170, 40, 60};
    struct Case {
        int kind;
        kite::Rect rect;
    } cases[] = {
        {100, {260, 160, 80, 80}},
        {109, {260, 160, 80, 80}},
        {120, {240, 140, 120, 120}},
        {121, {255, 155, 90, 90}},
        {124, {255, 155, 90, 90}},
        {125, {250, 150, 100, 100}},
        {200, {200, 100, 200, 200}},
        {201, {185, 100, 330, 200}},
        {20, box},
        {110, box},
        {126, box},
    };
    for (const Case& c : cases) EXPECT_EQ(enemyHitRect(c.kind, at, box), c.rect) << "kind " << c.kind;
    // Boss 1 reaches 115 points to the left of its position and 215 to the right.
    const kite::Rect boss = enemyHitRect(201, at, box);
    EXPECT_FLOAT_EQ(at.x - boss.minX(), 115);
    EXPECT_FLOAT_EQ(boss.maxX() - at.x, 215);
}

TEST(BattleRules, MainShotPictureAndDamageByWeaponLevel) {
    struct Case {
        // Whole-number division gives the picture, level / 2 + 1, so two levels share one: 38 and
        // 39 both give 20. The damage is level + 1.
        int level, picture, damage;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 3}, {3, 2, 4}, {38, 20, 39}, {39, 20, 40}};
    for (const Case& c : cases) {
        EXPECT_EQ(mainShotPicture(c.level), c.picture) << "level " << c.level;
        EXPECT_EQ(mainShotDamage(c.level), c.damage) << "level " << c.level;
    }
    EXPECT_EQ(mainShotDamage(100), 0);  // not a main shot
}

TEST(BattleRules, SpecialShotDamageByKindAndLevel) {
    struct Case {
        // Damage per level is 50 for kind 100, 20 for 101 and 100 for 102. Levels run from 1 to 3;
        // 0 and 4 give nothing, like the kinds 103 and 104.
        int kind, level, damage;
    } cases[] = {{100, 1, 50},  {100, 2, 100}, {100, 3, 150}, {101, 1, 20}, {101, 3, 60}, {102, 1, 100},
                 {102, 2, 200}, {103, 1, 0},   {104, 1, 0},   {100, 0, 0},  {100, 4, 0},  {0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(specialShotDamage(c.kind, c.level), c.damage) << "kind " << c.kind << " level " << c.level;
}

TEST(BattleRules, SpecialShotEvery81_31_81_151UpdatesByDragon) {
    constexpr int periods[] = {81, 31, 81, 151};
    for (int dragon = 0; dragon < 4; ++dragon) EXPECT_EQ(specialShotAfter(dragon) + 1, periods[dragon]);
}

// A caller's number outside a rule's range is refused in every build, with one line naming the
// call, and the rule goes on with what is harmless; numbers inside are taken without a word.
TEST(BattleRules, NumbersOutsideARulesRangeAreRefusedWithALogLine) {
    struct Case {
        const char* call;
        std::function<double()> rule;
        // As a threshold the largest int cannot be exceeded by an int counter, so a refused dragon
        // number means no special shot. Refused sprint factors fall back to the plain pace, and
        // refused chill levels leave the time as it was.
        double result;
        bool refused;
    } cases[] = {
        {"specialShotAfter", [] { return specialShotAfter(4); }, std::numeric_limits<int>::max(), true},
        {"specialShotAfter", [] { return specialShotAfter(-1); }, std::numeric_limits<int>::max(), true},
        {"specialShotAfter", [] { return specialShotAfter(3); }, 150, false},
        {"distanceAfter", [] { return distanceAfter(0); }, 1, true},
        {"distanceAfter", [] { return distanceAfter(-5); }, 1, true},
        {"chilledMoveTime", [] { return chilledMoveTime(2.0f, 0); }, 2.0, true},
        {"chilledMoveTime", [] { return chilledMoveTime(2.0f, 4); }, 2.0, true},
        {"chilledMoveTime", [] { return chilledMoveTime(2.0f, 3); }, 4.0, false},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that the count below belongs to this one call.
        kite::testkit::LogCapture log;
        EXPECT_DOUBLE_EQ(c.rule(), c.result) << c.call;
        EXPECT_EQ(log.count(std::string(c.call) + ": "), c.refused ? 1u : 0u) << c.call;
    }
}

TEST(BattleRules, SerialsRunToTenThousandThenWrap) {
    struct Case {
        int serial, next;
    } cases[] = {{0, 1}, {9999, 10000}, {10000, 0}};
    for (const Case& c : cases) EXPECT_EQ(nextSerial(c.serial), c.next) << c.serial;
    int serial = 0;
    // Serials 0 to 10000 are 10001 values, and the loop takes 10001 steps from 0, which leads back
    // to 0.
    for (int shot = 1; shot < 10002; ++shot) serial = nextSerial(serial);
    EXPECT_EQ(serial, 0) << "the 10002nd shot reuses serial 0";
}

TEST(BattleRules, CountersWrapAbove999) {
    EXPECT_EQ(wrap(999), 999);
    EXPECT_EQ(wrap(1000), 0);
}

// The drop rule: the first matching remainder wins, and the draw decides the item, whatever came
// before it.
TEST(BattleRules, DropKindByDrawAndDistance) {
    struct Case {
        long draw;
        // Draw 105 shows why the order matters: it leaves 0 by 15, which is kind 7, and also 5 by
        // 100, which is kind 6, and the first one wins. Draw 21 turns from kind 1 to kind 8 just
        // past distance 5000.
        int distance, kind;
    } cases[] = {
        {0, 0, 7},     {21, 0, 1},  {21, 5000, 1}, {21, 5001, 8}, {52, 0, 4},  {53, 0, 5},
        {506, 0, 3},   {4, 0, 1},   {5, 0, 6},     {105, 0, 7},   {205, 0, 6}, {45, 0, 7},
        {41, 9999, 8}, {102, 0, 4}, {1006, 0, 3},  {6, 0, 3},     {7, 0, 1},   {2147483647L, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropKind(c.draw, c.distance), c.kind) << "draw " << c.draw << " distance " << c.distance;
}

// Over every remainder of 1500 (a common multiple of all the rules) the shares come out as the rules
// say: a sprint in one drop of 150, a red gem in one of 15.
TEST(BattleRules, DropSharesOverAFullCycle) {
    int counts[9] = {};
    for (long draw = 0; draw < 1500; ++draw) counts[dropKind(draw, 0)] += 1;
    EXPECT_EQ(counts[7], 100);
    // Fifteen draws leave 5 by 100, but five of them (105, 405, 705, 1005 and 1305) are multiples
    // of 15 and go to kind 7 first.
    EXPECT_EQ(counts[6], 10);
    EXPECT_EQ(counts[4], 30);
    EXPECT_EQ(counts[5], 30);
    EXPECT_EQ(counts[3], 3);
    // What the other rules do not claim falls to kind 1, here 1327 draws.
    EXPECT_EQ(counts[1], 1500 - 100 - 10 - 30 - 30 - 3);
    EXPECT_EQ(dropKind(1, 5001), 8) << "far out, the 1-in-20 rule gives green gems";
}

TEST(BattleRules, ShotDamageByKindAndLevel) {
    struct Case {
        // Kinds 0 to 39 take the damage the bullet carries, whatever the level; kinds 100 to 102
        // go by level alone. Kind 40 lies in neither range, so its 99 counts for nothing.
        int kind, level, bulletDamage, damage;
    } cases[] = {
        {0, 0, 1, 1},     {39, 0, 40, 40},  {17, 3, 18, 18}, {100, 1, 0, 50}, {100, 2, 0, 100},
        {100, 3, 0, 150}, {101, 1, 0, 20},  {101, 2, 0, 40}, {101, 3, 0, 60}, {102, 1, 0, 100},
        {102, 2, 0, 200}, {102, 3, 0, 300}, {103, 1, 0, 0},  {103, 3, 0, 0},  {100, 0, 0, 0},
        {100, 4, 0, 0},   {40, 0, 99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shotDamage(c.kind, c.level, c.bulletDamage), c.damage) << c.kind << " level " << c.level;
}

TEST(BattleRules, ChilledFlightTimeByLevel) {
    EXPECT_FLOAT_EQ(chilledMoveTime(2.0f, 1), 3.0f);
    EXPECT_FLOAT_EQ(chilledMoveTime(2.0f, 2), 3.6f);
    EXPECT_FLOAT_EQ(chilledMoveTime(2.0f, 3), 4.0f);
}

TEST(BattleRules, ItemGoldByKindAndDragon) {
    struct Case {
        // Dragon 2 doubles kind 1 and leaves the 10 and 20 of kinds 7 and 8 as they are.
        int kind, dragon, gold;
    } cases[] = {{1, 0, 1},  {1, 1, 1},  {1, 2, 2}, {1, 3, 1}, {7, 0, 10}, {7, 2, 10},
                 {8, 0, 20}, {8, 2, 20}, {3, 2, 0}, {4, 0, 0}, {5, 0, 0},  {6, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(itemGold(c.kind, c.dragon), c.gold) << c.kind << " dragon " << c.dragon;
}

TEST(BattleRules, ItemBoxCoinDriftBySignAndSize) {
    struct Case {
        long signDraw, sizeDraw;
        // The last digit of the first draw picks the sign, 0 to 4 negative and 5 to 9 positive.
        // The last digit of the second times 50 is the size, so 14 and 3 give -150, and a size
        // draw of 10 gives 0.
        int drift;
    } cases[] = {{0, 9, -450}, {4, 1, -50}, {14, 3, -150}, {5, 9, 450}, {9, 1, 50}, {25, 0, 0}, {3, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(boxCoinDrift(c.signDraw, c.sizeDraw), c.drift) << c.signDraw << ", " << c.sizeDraw;
}

TEST(BattleRules, EveryDroppedKindHasAPicture) {
    for (int kind : {1, 3, 4, 5, 6, 7, 8}) EXPECT_NE(itemPicture(kind), nullptr) << kind;
    EXPECT_STREQ(itemPicture(6), "item_cc.png");
    EXPECT_EQ(itemPicture(2), nullptr);
}

}  // namespace
