/*
 * Checks which enemies a battle brings, where they enter, how they fly and leave, and after how
 * many updates they come. The first tests pause the battle and call its spawns themselves, then
 * find the new enemies by wave number or kind and let time run to follow their flights. The later
 * ones let the battle's own update decide and count single updates until an enemy or a log line
 * appears. Tests that depend on the random order seed it first, and long watches raise her lives
 * so that a defeat does not end the battle early.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"

namespace {

// The x where enemies come in, 1367. A regular wave adds its formation's offset for each slot to
// it.
constexpr float kRightEdge = 1067 + 300;
// The y of each slot, from slot 0 up. waveBySlot compares these exactly, so they must equal the
// heights the battle gives its waves.
constexpr float kRows[4] = {95, 225, 375, 525};

struct WavesTest : BattleFixture {
    // A battle whose own update is held: the test calls the spawns itself.
    QM_Game* held(int level) {
        // Pausing stops the battle's update but not the flights, which still move when a test
        // advances the time. Null comes back when no battle started, so callers assert on it
        // first.
        QM_Game* g = startBattle(level);
        if (g) g->paused = true;
        return g;
    }

    // The enemies of one regular wave, by slot (their row tells the slot).
    static std::array<QM_Sp*, 4> waveBySlot(QM_Game* g, int waveId) {
        // A slot stays null when no enemy of that wave stands in its row, so callers check for
        // null before use where a gap would matter.
        std::array<QM_Sp*, 4> slots{};
        for (QM_Sp* sp : field::enemies(g))
            if (sp->waveId == waveId)
                for (int s = 0; s < 4; ++s)
                    if (sp->position().y == kRows[s]) slots[s] = sp;
        return slots;
    }

    // Runs single updates of the battle until done() holds; the number of updates it took, or -1.
    int updatesUntil(const std::function<bool()>& done, int most) {
        // The condition is tested after each update and not before the first, so one that already
        // holds gives 1, never 0.
        for (int n = 1; n <= most; ++n) {
            updates(1);
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(WavesTest, AWaveIsFourEnemiesInRowsAndAFormationAtTheRightEdge) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    // A fixed seed makes the 150 waves the same on every run, so whether each formation and slot
    // turns up does not change from run to run.
    srand48(7);
    std::set<int> formations;
    std::set<int> slotsOfKind1;
    g->moveDistance = 500;  // one kind-1 enemy in the first slot of the random order
    for (int wave = 1; wave <= 150; ++wave) {
        h.log.clear();
        g->addEnemy(0);
        EXPECT_EQ(g->waveCount, wave);
        EXPECT_TRUE(h.log.contains("addEnemy"));
        EXPECT_TRUE(h.log.contains("ENEMY_B_Y = 1367"));
        const auto slots = waveBySlot(g, wave);
        std::array<int, 4> offsets{};
        for (int s = 0; s < 4; ++s) {
            ASSERT_NE(slots[s], nullptr) << "wave " << wave << " slot " << s;
            // Taking the edge away leaves the bare offset: an enemy at 1367 gives 0. The four
            // offsets together must equal one row of FORMATIONS, so a wave that mixes two
            // formations fails.
            offsets[s] = static_cast<int>(slots[s]->position().x - kRightEdge);
            if (slots[s]->kind == 101) slotsOfKind1.insert(s);
        }
        const auto f = std::find(FORMATIONS.begin(), FORMATIONS.end(), offsets);
        ASSERT_NE(f, FORMATIONS.end()) << "wave " << wave << " is in no formation";
        formations.insert(static_cast<int>(f - FORMATIONS.begin()));
        // Clears the field for the next wave; otherwise 600 enemies would pile up by the end.
        for (QM_Sp* sp : slots) sp->removeFromParent(true);
    }
    EXPECT_EQ(formations.size(), FORMATIONS.size()) << "every formation comes up";
    EXPECT_EQ(slotsOfKind1.size(), 4u) << "the random order puts the first kind in every slot";
}

// The makeup shifts with distance: at 1999 three of four are already kind 101, and at 2000 all are
// 102. A wanted extra kind takes a place instead of adding a fifth enemy: at 2600 the two 103s
// give way to 108 and 109, and the 102s stay. The kinds are compared as multisets because their
// slots are random.
TEST_F(WavesTest, MakeupByDistanceAndTheTwoExtraKinds) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    struct Case {
        int distance;
        bool want8, want9;
        std::multiset<int> kinds;
    } cases[] = {
        {0, false, false, {100, 100, 100, 100}},    {1999, false, false, {101, 101, 101, 100}},
        {2000, false, false, {102, 102, 102, 102}}, {2600, false, false, {103, 103, 102, 102}},
        {3000, false, false, {103, 103, 103, 103}}, {0, true, true, {108, 109, 100, 100}},
        {2600, true, true, {108, 109, 102, 102}},   {7500, false, true, {107, 107, 107, 109}},
    };
    for (const Case& c : cases) {
        g->moveDistance = c.distance;
        g->wantEnemy8 = c.want8;
        g->wantEnemy9 = c.want9;
        g->addEnemy(0);
        std::multiset<int> kinds;
        for (QM_Sp* sp : waveBySlot(g, g->waveCount)) {
            ASSERT_NE(sp, nullptr);
            kinds.insert(sp->kind);
            EXPECT_EQ(sp->maxLife, battle_rules::enemyLife(sp->kind));
            sp->removeFromParent(true);
        }
        EXPECT_EQ(kinds, c.kinds) << "distance " << c.distance;
        EXPECT_FALSE(g->wantEnemy8) << "the extra kind is used up";
        EXPECT_FALSE(g->wantEnemy9);
    }
}

// Difficulty shortens the flight from 4.9 s to 3 s and kind 109 takes 7 s, but a sprint brings
// both down to the same 0.8 s.
TEST_F(WavesTest, FlightTimesBySprintKindAndDifficulty) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    QM_App* app = QM_App::share();
    app->battleRunning = false;  // the enemies' own updates would remove those that end below -200
    struct Case {
        bool sprint;
        int difficulty;
        bool want9;
        int kind;  // the enemy watched
        float seconds;
    } cases[] = {{false, 1, false, 100, 4.9f},
                 {false, 20, false, 100, 3.0f},
                 {true, 1, false, 100, 0.8f},
                 {false, 1, true, 109, 7.0f},
                 {true, 1, true, 109, 0.8f}};
    for (const Case& c : cases) {
        app->fastMode = c.sprint;
        app->difficulty = c.difficulty;
        g->moveDistance = 0;
        g->wantEnemy9 = c.want9;
        g->addEnemy(0);
        kite::RefPtr<QM_Sp> watched;
        for (QM_Sp* sp : waveBySlot(g, g->waveCount))
            if (sp->kind == c.kind) watched = sp;
        ASSERT_TRUE(watched);
        // Each flight covers 1567 points whatever the formation, so the end is reckoned from the
        // enemy's own start: 1367 would end at -200.
        const float end = watched->position().x - (1067 + 500);
        // Stops 0.1 s early, then goes 0.05 s past the arrival. Even the slowest flight, 7 s, is
        // then still about 22 points short, clear of the 10 allowed.
        h.advanceSeconds(c.seconds - 0.1);
        EXPECT_GT(watched->position().x, end + 10) << "still flying just before " << c.seconds << " s";
        h.advanceSeconds(0.15);
        EXPECT_FLOAT_EQ(watched->position().x, end) << "arrived after " << c.seconds << " s";
        for (QM_Sp* sp : field::enemies(g)) sp->removeFromParent(true);
    }
    app->fastMode = false;
}

TEST_F(WavesTest, Formation2EndsOutOfSightAndTheWholeWaveLeavesUncounted) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    srand48(11);
    // These references keep the enemies alive after the battle drops them, so their parent and
    // visibility can still be read.
    std::array<kite::RefPtr<QM_Sp>, 4> slots;
    // The formation is drawn at random, so waves are made until number 2 comes up; the others are
    // taken off the field at once.
    for (int wave = 0; wave < 200 && !slots[0]; ++wave) {
        g->addEnemy(0);
        const auto found = waveBySlot(g, g->waveCount);
        bool isFormation2 = true;
        for (int s = 0; s < 4; ++s) isFormation2 &= found[s]->position().x - kRightEdge == FORMATIONS[2][s];
        for (int s = 0; s < 4; ++s) {
            if (isFormation2)
                slots[s] = found[s];
            else
                found[s]->removeFromParent(true);
        }
    }
    ASSERT_TRUE(slots[0]) << "no wave in formation 2";
    QM_App* app = QM_App::share();
    const int kills = app->statTotalKill, progress = g->missionProgress;
    // Its 4.9 s flight crosses 1567 points: slots 0 and 2 end at -160, out of sight; slots 1 and 3,
    // bound for -240, are gone once past -200.
    h.advanceSeconds(4.85);
    // At 4.85 s slots 1 and 3 are near -224, already past -200, so only the other two can be
    // checked here; those should be near -144.
    for (int s : {0, 2}) {
        EXPECT_NEAR(slots[s]->position().x, -160 + 1567 * 0.05f / 4.9f, 0.5f) << s;
        EXPECT_EQ(slots[s]->parent(), g->enemyLayer) << "slot " << s << " is still flying";
    }
    // Now 4.95 s have passed. Slots 0 and 2 stop at -160 and never pass -200, so it is the end of
    // the flight that must remove them.
    h.advanceSeconds(0.1);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(slots[s]->parent(), nullptr) << "slot " << s << " has left";
        EXPECT_FALSE(slots[s]->isVisible()) << s;
    }
    // Leaving the screen is not a kill: neither the total nor the mission moves.
    EXPECT_EQ(app->statTotalKill, kills);
    EXPECT_EQ(g->missionProgress, progress);
}

// The extra kinds 108 and 109 are wanted on the 400th and the 600th update of their own counters,
// and the next wave brings each.
TEST_F(WavesTest, TheExtraKindsComeEvery400And600UpdatesOfTheirOwnCounters) {
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    g->lives = 100000;  // she stays in the battle
    // Both counters start from zero here, so n in the loop equals the number of updates each has
    // counted.
    g->enemy8Tick = g->enemy9Tick = 0;
    g->wantEnemy8 = g->wantEnemy9 = false;
    int want8At = -1, want9At = -1;
    for (int n = 1; n <= 650; ++n) {
        g->enemyTick = 0;  // no wave takes the extra kinds before they are seen
        updates(1);
        if (want8At < 0 && g->wantEnemy8) want8At = n;
        if (want9At < 0 && g->wantEnemy9) want9At = n;
    }
    EXPECT_EQ(want8At, 400);
    EXPECT_EQ(want9At, 600);
    // 650 updates less the 400 at which it began again leave 250; for the other counter, 650 less
    // 600 leave 50.
    EXPECT_EQ(g->enemy8Tick, 250) << "counting again from the 400th";
    EXPECT_EQ(g->enemy9Tick, 50);
    for (QM_Sp* sp : field::enemies(g)) sp->removeFromParent(true);
    g->addEnemy(0);
    EXPECT_EQ(field::enemies(g, 108).size(), 1u);
    EXPECT_EQ(field::enemies(g, 109).size(), 1u);
    EXPECT_FALSE(g->wantEnemy8 || g->wantEnemy9);
}

// A minute on level 18, where every kind of flight comes: no enemy is left parked beyond the left
// edge. At any update only the few whose flight is about to end are there.
TEST_F(WavesTest, AMinuteOnLevel18LeavesNoEnemyParkedOutOfSight) {
    QM_Game* g = startBattle(18);
    ASSERT_NE(g, nullptr);
    g->lives = 100000;  // she stays in the battle
    srand48(1);
    int most = 0, seen = 0;
    for (int i = 0; i < 2000; ++i) {
        updates(1);
        int beyond = 0;
        // Beyond -100 an enemy is out of sight but may still be flying; one that stopped there
        // would add up over the 2000 updates and push the highest count past one wave's four.
        for (QM_Sp* sp : field::enemies(g)) beyond += sp->isVisible() && sp->position().x < -100;
        most = std::max(most, beyond);
        seen = std::max(seen, static_cast<int>(field::enemies(g).size()));
    }
    // Without this, a battle that brought no enemies would pass the check below.
    EXPECT_GE(seen, 4) << "the waves came";
    EXPECT_LE(most, 4);
}

TEST_F(WavesTest, SpecialEnemiesComeInAtTheRightEdgeAndFollowTheirPaths) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    // Times count from the spawn, not from the checkpoint before, and must rise along a path,
    // since the loop advances by the difference.
    struct Checkpoint {
        double at;  // seconds after the spawn
        float x;
    };
    struct Case {
        void (QM_Game::*spawn)();
        int kind;
        const char* picture;
        bool lifeBar;
        // Kind 121 crosses 1567 points in 2 s, so after 1 s it is at 1367 - 783.5 = 583.5. Kinds
        // 123 and 124 stop at 967 after 1 s, and kinds 200 and 201 at 867, so their second
        // checkpoint finds them at rest.
        std::vector<Checkpoint> path;
        bool leaves;  // its flight ends out of sight, at -200
    } cases[] = {
        // Kind 120 waits in mid-screen from 3 s to 5 s, then flies off to -200.
        {&QM_Game::addEnemy_20,
         120,
         "enemy20_0.png",
         true,
         {{1.5, 950.25f}, {4.0, 533.5f}, {6.9, -163.33f}},
         true},
        {&QM_Game::addEnemy_21, 121, "enemy21_0.png", true, {{1.0, 583.5f}, {1.95, -160.83f}}, true},
        {&QM_Game::addEnemy_22, 122, "enemy22_0.png", true, {{5.0, 583.5f}, {9.9, -184.33f}}, true},
        {&QM_Game::addEnemy_23, 123, "enemy23_0.png", true, {{0.5, 1167}, {1.2f, 967}}, false},
        {&QM_Game::addEnemy_24, 124, "enemy24_0.png", true, {{0.5, 1167}, {1.2f, 967}}, false},
        {&QM_Game::addEnemy_100, 200, "enemy100_0.png", false, {{0.5, 1117}, {1.2f, 867}}, false},
        {&QM_Game::addEnemy_101, 201, "enemy101_0.png", false, {{0.5, 1117}, {1.2f, 867}}, false},
    };
    for (const Case& c : cases) {
        h.log.clear();
        (g->*c.spawn)();
        const auto made = field::enemies(g, c.kind);
        ASSERT_EQ(made.size(), 1u) << c.kind;
        kite::RefPtr<QM_Sp> sp = made[0];
        EXPECT_EQ(sp->resourceName(), c.picture);
        EXPECT_EQ(sp->waveId, -1);
        EXPECT_FLOAT_EQ(sp->position().x, kRightEdge) << c.kind;
        EXPECT_GE(sp->position().y, 100) << c.kind;
        EXPECT_LE(sp->position().y, 640 - 101) << c.kind;
        // The height is a whole number from 100 to 539, so casting to int and back must not change
        // it.
        EXPECT_EQ(sp->position().y, static_cast<float>(static_cast<int>(sp->position().y)));
        kite::Node* bar = sp->childByTag(QM_Sp::kLifeBarTag);
        EXPECT_EQ(bar != nullptr, c.lifeBar) << c.kind;
        if (bar) {
            EXPECT_FLOAT_EQ(bar->position().y, 10);
        }
        EXPECT_EQ(h.log.contains("addEnemy_20"), c.kind == 120);
        double now = 0;
        for (const Checkpoint& p : c.path) {
            h.advanceSeconds(p.at - now);
            now = p.at;
            EXPECT_NEAR(sp->position().x, p.x, 0.5f) << c.kind << " at " << p.at << " s";
        }
        EXPECT_EQ(sp->parent(), g->enemyLayer) << c.kind << " still flying or on the field";
        if (c.leaves) {
            // The last checkpoint lies at most 0.1 s before the end of the flight, so 0.2 s more
            // carries it past.
            h.advanceSeconds(0.2);
            EXPECT_EQ(sp->parent(), nullptr) << c.kind << " has left at the end of its flight";
            EXPECT_FALSE(sp->isVisible());
        }
        sp->removeFromParent(true);
    }
    // Spawning kinds 123 and 124 sets their locks, and removing the enemies from the field
    // directly does not clear them.
    EXPECT_TRUE(g->enemy23Lock);
    EXPECT_TRUE(g->enemy24Lock);
}

TEST_F(WavesTest, SpecialEnemiesComeAtRandomHeights) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    std::set<float> heights;
    for (long seed = 1; seed <= 10; ++seed) {
        srand48(seed);
        g->addEnemy_21();
        QM_Sp* sp = field::enemies(g, 121).at(0);
        heights.insert(sp->position().y);
        sp->removeFromParent(true);
    }
    // Ten seeds may repeat a height, so more than five different ones are enough.
    EXPECT_GT(heights.size(), 5u);
}

TEST_F(WavesTest, TheThrownEnemyCrossesFromWhereItIsThrownAndLeaves) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    g->addEnemy_25(600, 300);
    kite::RefPtr<QM_Sp> sp = field::enemies(g, 125).at(0);
    EXPECT_EQ(sp->position(), kite::Vec2(600, 300));
    EXPECT_EQ(sp->resourceName(), "enemy25_0.png");
    h.advanceSeconds(2.0);
    // Half of the 1567 points is covered after 2 s, which puts it near -183.5, still short of
    // -200. The whole crossing would end at -967.
    EXPECT_NEAR(sp->position().x, 600 - 1567.0f / 2, 8);
    h.advanceSeconds(2.2);
    EXPECT_EQ(sp->parent(), nullptr) << "its crossing ends far beyond -200";
}

TEST_F(WavesTest, ABossLevelHasNoWavesButTheBossesAndTheirThrownEnemies) {
    QM_Game* g = held(10);
    ASSERT_NE(g, nullptr);
    for (QM_Sp* sp : field::enemies(g)) sp->removeFromParent(true);  // the boss of the level
    h.log.clear();
    g->moveDistance = 5000;
    g->addEnemy(0);
    // Called directly, with no distance or timer in between, so the spawns themselves must refuse
    // on a boss level. A refused spawn must not set its lock either.
    for (void (QM_Game::*spawn)() : {&QM_Game::addEnemy_20, &QM_Game::addEnemy_21, &QM_Game::addEnemy_22,
                                     &QM_Game::addEnemy_23, &QM_Game::addEnemy_24})
        (g->*spawn)();
    EXPECT_TRUE(field::enemies(g).empty());
    EXPECT_EQ(g->waveCount, 0);
    EXPECT_FALSE(g->enemy23Lock);
    EXPECT_FALSE(g->enemy24Lock);
    EXPECT_FALSE(h.log.contains("addEnemy"));
    g->addEnemy_25(600, 300);
    g->addEnemy_100();
    g->addEnemy_101();
    EXPECT_EQ(field::enemies(g, 125).size(), 1u);
    EXPECT_EQ(field::enemies(g, 200).size(), 1u);
    EXPECT_EQ(field::enemies(g, 201).size(), 1u);
}

// From here the battle's own update decides when the waves come.

TEST_F(WavesTest, RegularWavesEvery89UpdatesAt1And51At20And6InASprint) {
    struct Case {
        int distance;
        bool sprint;
        int period;
    } cases[] = {{0, false, 89}, {20000, false, 51}, {0, true, 6}};
    for (const Case& c : cases) {
        QM_Game* g = startBattle(1);
        ASSERT_NE(g, nullptr);
        g->lives = 1000;  // unattended, she must outlive three waves
        g->moveDistance = c.distance;
        if (c.sprint) g->super_move(1000, 5);
        const int first = g->waveCount;
        // Waits for one wave first, so that the count below runs from wave to wave and gives a
        // full period, whatever the timer stood at.
        ASSERT_GT(updatesUntil([&] { return g->waveCount > first; }, 200), 0);
        EXPECT_EQ(updatesUntil([&] { return g->waveCount > first + 1; }, 200), c.period)
            << "distance " << c.distance << " sprint " << c.sprint;
    }
}

TEST_F(WavesTest, EachSpecialWaveComesInTheUpdateItsDistanceIsPassed) {
    struct Case {
        int kind, after;
    } cases[] = {{120, 799}, {121, 1599}, {122, 2399}, {123, 2999}, {124, 3199}};
    for (const Case& c : cases) {
        QM_Game* g = startBattle(1);
        ASSERT_NE(g, nullptr);
        // Starts 3 short, so the mark is passed within a few updates. For kind 120 that is 796,
        // and the enemy must appear with the distance at 800 or 801.
        g->moveDistance = c.after - 3;
        const int n = updatesUntil([&] { return !field::enemies(g, c.kind).empty(); }, 10);
        ASSERT_GT(n, 0) << c.kind;
        EXPECT_GT(g->moveDistance, c.after) << c.kind;
        EXPECT_LE(g->moveDistance, c.after + 2) << c.kind << ": in the very update the distance passes";
    }
}

TEST_F(WavesTest, Wave20ComesAtOnceAt800ThenEvery400Updates) {
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    g->lives = 1000;  // unattended, she must outlive 800 updates of enemies
    g->moveDistance = 796;
    h.log.clear();
    const int first = updatesUntil([&] { return h.log.contains("addEnemy_20"); }, 10);
    ASSERT_GT(first, 0);
    EXPECT_EQ(g->moveDistance, 800);
    // The log keeps old lines, so it is emptied before each wait; otherwise the last spawn would
    // end the next wait after one update. The second wait shows that the timer starts again after
    // each wave.
    h.log.clear();
    EXPECT_EQ(updatesUntil([&] { return h.log.contains("addEnemy_20"); }, 500), 400);
    h.log.clear();
    EXPECT_EQ(updatesUntil([&] { return h.log.contains("addEnemy_20"); }, 500), 400);
}

TEST_F(WavesTest, TheLocksHoldWaves23And24AndTheirTimersUntilReleased) {
    struct Case {
        int kind;
        bool QM_Game::*lock;
        int period;
    } cases[] = {{123, &QM_Game::enemy23Lock, 700}, {124, &QM_Game::enemy24Lock, 800}};
    for (const Case& c : cases) {
        QM_Game* g = startBattle(1);
        ASSERT_NE(g, nullptr);
        g->lives = 1000;  // the long watch must not end in her defeat
        // Past both 2999 and 3199, so either kind is due on the very next update.
        g->moveDistance = 3300;
        updates(1);
        ASSERT_EQ(field::enemies(g, c.kind).size(), 1u) << c.kind;
        field::enemies(g, c.kind)[0]->life = 1000000;  // her shots must not release the lock
        EXPECT_TRUE(g->*c.lock);
        // Longer than either period, 700 or 800, so without the lock a second enemy would have
        // come by now.
        updates(1000);
        EXPECT_EQ(field::enemies(g, c.kind).size(), 1u) << c.kind << " held by its lock";
        // Released, the timer goes on from where the lock held it: a full period later.
        g->*c.lock = false;
        const int n = updatesUntil([&] { return field::enemies(g, c.kind).size() == 2; }, 1000);
        EXPECT_EQ(n, c.period) << c.kind;
    }
}

TEST_F(WavesTest, InABossLevelOnlyTheBossComesOnTheFirstUpdateAfterTheDelay) {
    struct Case {
        int level, boss;
    } cases[] = {{10, 200}, {20, 201}};
    for (const Case& c : cases) {
        QM_Game* g = startFirstBattle(c.level);
        ASSERT_NE(g, nullptr);
        const int n = updatesUntil([&] { return !field::enemies(g).empty(); }, 200);
        EXPECT_EQ(n, 102) << "the 101 updates of the start delay, then the boss";
        ASSERT_EQ(field::enemies(g, c.boss).size(), 1u);
        g->lives = 1000;  // the long watch must not end in her defeat
        h.log.clear();
        // Far past the distances at which the special waves start, so on an ordinary level they
        // would come during the 900 updates.
        g->moveDistance = 5000;
        updates(900);
        EXPECT_FALSE(h.log.contains("addEnemy")) << c.level;
        EXPECT_EQ(field::enemies(g, c.boss).size(), 1u) << "one boss only";
        // The boss may throw enemies of kind 125 during the watch, so these are allowed beside it.
        for (QM_Sp* sp : field::enemies(g)) EXPECT_TRUE(sp->kind == c.boss || sp->kind == 125) << sp->kind;
        restart();
    }
}

}  // namespace
