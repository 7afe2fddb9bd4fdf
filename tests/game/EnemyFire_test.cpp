/*
 * Checks what enemies and bosses fire: bullet patterns, rockets, and the timed action loops of
 * kinds 123, 124 and the two bosses. A test starts a battle with held, adds a shot or an enemy
 * through the game, moves the clock on in small steps and compares positions, angles and counts.
 * Since the battle's own update is stopped, what appears on the field comes from the test and from
 * the actions it set going. Spent bullets pile up, so fresh uses a set of those already seen to
 * tell a new volley from older ones.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/content/Kinds.h"
#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"

namespace {

// The distance a pattern bullet flies before it is spent. Fired at x 500 straight to the left, it
// ends at 500 - 1067 = -567.
constexpr float kW = 1067;

// A running battle whose own update is held: no waves, no heroine's fire and no clean-up, so that
// spent bullets stay (hidden) for the test to look at.
struct EnemyFireTest : BattleFixture {
    QM_Game* held(int level) {
        QM_Game* g = startBattle(level);
        if (g) g->paused = true;
        return g;
    }
    // Bullets of the kind that were not in `seen`, which then holds them too.
    static std::vector<QM_Bullet*> fresh(QM_Game* g, int kind, std::set<QM_Bullet*>& seen) {
        std::vector<QM_Bullet*> found;
        // Bullets are told apart by address. This works because spent ones stay on the held field;
        // a freed bullet's address could turn up again for a new one.
        for (QM_Bullet* b : field::bullets(g, kind))
            if (seen.insert(b).second) found.push_back(b);
        return found;
    }
    // Rockets are added on their own, as their kind is not covered by the loop over the enemy
    // kinds.
    static int enemyBullets(QM_Game* g) {
        int n = 0;
        for (int kind = shot_kind::kFirstEnemy; kind <= shot_kind::kLastEnemy; ++kind)
            n += static_cast<int>(field::bullets(g, kind).size());
        return n + static_cast<int>(field::bullets(g, shot_kind::kRocket).size());
    }
};

TEST_F(EnemyFireTest, EachPatternsBulletsKindAnglesAndFlight) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    // Angles are in degrees and in the order in which the bullets are made; seconds is the length
    // of the flight.
    struct Case {
        int pattern, kind;
        const char* frame;
        double seconds;
        std::vector<float> angles;
    } cases[] = {
        {0, 400, "e_b0.png", 1.5, {0}},
        {1, 401, "e_b1.png", 2.0, {-8, 0, 8}},
        {2, 402, "e_b2.png", 2.0, {-135, -45, 45, 135}},
        {3, 403, "e_b3.png", 3.0, {-135, -90, -45, 0, 45, 90, 135, 180}},
        {4, 404, "e_b4.png", 2.0, {-30, 0, 30}},
        {5, 404, "e_b4.png", 2.0, {-45, -15, 15, 45}},
    };
    // Shared by all patterns because 4 and 5 both use kind 404: without it pattern 5 would find 7
    // bullets, the 3 spent ones and its own 4.
    std::set<QM_Bullet*> seen;
    for (const Case& c : cases) {
        g->addEnemyBullet(c.pattern, 500, 300);
        const auto shot = fresh(g, c.kind, seen);
        ASSERT_EQ(shot.size(), c.angles.size()) << "pattern " << c.pattern;
        for (size_t i = 0; i < shot.size(); ++i) {
            EXPECT_EQ(shot[i]->resourceName(), c.frame);
            EXPECT_EQ(shot[i]->position(), kite::Vec2(500, 300));
            EXPECT_EQ(shot[i]->zOrder(), 100);
            EXPECT_FLOAT_EQ(shot[i]->rotation(), c.angles[i]) << "pattern " << c.pattern << " bullet " << i;
        }
        // Looks 0.1 s before the end of the flight and then 0.05 s after it, which pins the
        // duration from both sides.
        h.advanceSeconds(c.seconds - 0.1);
        EXPECT_TRUE(shot[0]->isVisible()) << "pattern " << c.pattern << " still flying";
        h.advanceSeconds(0.15);
        for (size_t i = 0; i < shot.size(); ++i) {
            // Angle 0 points left and positive angles turn upwards, hence minus cosine and plus
            // sine: at 90 a bullet from (500, 300) ends at (500, 1367).
            const float a = c.angles[i] * std::numbers::pi_v<float> / 180;
            EXPECT_NEAR(shot[i]->position().x, 500 - kW * std::cos(a), 0.5f) << c.pattern << "/" << i;
            EXPECT_NEAR(shot[i]->position().y, 300 + kW * std::sin(a), 0.5f) << c.pattern << "/" << i;
            EXPECT_FALSE(shot[i]->isVisible()) << "spent bullets are hidden for the clean-up";
            EXPECT_EQ(shot[i]->runningActionCount(), 0u);
        }
    }
}

TEST_F(EnemyFireTest, Pattern3FiresInEightDirectionsIncludingUpDownAndRight) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    std::set<QM_Bullet*> seen;
    g->addEnemyBullet(3, 500, 300);
    const auto shot = fresh(g, 403, seen);
    ASSERT_EQ(shot.size(), 8u);
    h.advanceSeconds(3.1);
    // The share of a diagonal flight along each axis, 1067 * 0.7071, about 754.5.
    const float d = kW * std::numbers::sqrt2_v<float> / 2;
    // Written out in the order of the angles from -135 to 180, as a check that does not lean on
    // the sine and cosine formula used above.
    const kite::Vec2 ends[] = {{500 + d, 300 - d}, {500, 300 - kW}, {500 - d, 300 - d}, {500 - kW, 300},
                               {500 - d, 300 + d}, {500, 300 + kW}, {500 + d, 300 + d}, {500 + kW, 300}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(shot[i]->position().x, ends[i].x, 0.5f) << i;
        EXPECT_NEAR(shot[i]->position().y, ends[i].y, 0.5f) << i;
    }
}

TEST_F(EnemyFireTest, Pattern0IsLoggedAndOtherPatternsMakeNothing) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    // 12.5 has an exact binary form, so the six printed decimals are certain.
    g->addEnemyBullet(0, 12.5f, 40);
    EXPECT_TRUE(h.log.contains("addEnemyBullet(12.500000,40.000000)"));
    h.log.clear();
    g->addEnemyBullet(1, 12.5f, 40);
    EXPECT_FALSE(h.log.contains("addEnemyBullet("));
    // The bullets of patterns 0 and 1 are still on the field, so the comparison is with this count
    // and not with zero.
    const int before = enemyBullets(g);
    // -1 and 6 lie just outside the patterns 0 to 5, and 400 is a bullet's kind passed in place of
    // a pattern.
    for (int pattern : {-1, 6, 400}) g->addEnemyBullet(pattern, 500, 300);
    EXPECT_EQ(enemyBullets(g), before);
}

TEST_F(EnemyFireTest, RocketsOnlyOutsideBossLevelsAndWithFlag0) {
    // Flag 0 on an ordinary level is the only case that makes a rocket. The boss levels 10 and 20
    // refuse it even with that flag.
    struct Case {
        int level, flag;
        bool made;
    } cases[] = {{1, 0, true}, {1, 1, false}, {1, -1, false}, {10, 0, false}, {20, 0, false}};
    for (const Case& c : cases) {
        QM_Game* g = held(c.level);
        ASSERT_NE(g, nullptr);
        QM_App::share()->soundOn = true;
        h.audio.calls.clear();
        g->addRocket(c.flag, 900, 200);
        const auto rockets = field::bullets(g, 500);
        const bool sounded = std::count(h.audio.calls.begin(), h.audio.calls.end(),
                                        kite::RecordingAudio::Call{"effect", "sound/meteor.wav"}) == 1;
        // The sound goes with the rocket: a refused call must also be silent.
        EXPECT_EQ(sounded, c.made) << "level " << c.level << " flag " << c.flag;
        ASSERT_EQ(rockets.size(), c.made ? 1u : 0u) << "level " << c.level << " flag " << c.flag;
        if (!c.made) continue;
        kite::RefPtr<QM_Bullet> rocket = rockets[0];
        EXPECT_EQ(rocket->zOrder(), 150);
        EXPECT_EQ(rocket->position(), kite::Vec2(900, 200));
        EXPECT_EQ(rocket->resourceName(), "rocket0.png");
        h.advanceSeconds(0.1);
        EXPECT_EQ(rocket->resourceName(), "rocket1.png") << "its flame animates";
        // Now 3.95 s into the flight and still visible; the next step passes the 4 s at which it
        // ends.
        h.advanceSeconds(3.85);
        EXPECT_TRUE(rocket->isVisible());
        h.advanceSeconds(0.1);
        // A rocket flies 600 farther than a pattern bullet: from 900 it ends at 900 - 1667 = -767.
        EXPECT_NEAR(rocket->position().x, 900 - (kW + 600), 0.5f);
        EXPECT_FLOAT_EQ(rocket->position().y, 200);
        EXPECT_FALSE(rocket->isVisible());
    }
}

TEST_F(EnemyFireTest, Kind123DriftsTwoSecondsThenFiresThreeEveryRound) {
    QM_Game* g = held(1);
    ASSERT_NE(g, nullptr);
    g->addEnemy_23();
    kite::RefPtr<QM_Sp> sp = field::enemies(g, 123).at(0);
    h.advanceSeconds(1.4);  // entry move, then the first wait
    EXPECT_FALSE(sp->moving);
    // Taken while the enemy waits, so that a later difference in height can come only from its
    // drift.
    const float y0 = sp->position().y;
    h.advanceSeconds(0.2);
    EXPECT_TRUE(sp->moving);
    h.advanceSeconds(1.8);  // 3.4 s
    EXPECT_NE(sp->position().y, y0) << "it drifts while it moves";
    EXPECT_TRUE(field::bullets(g, 401).empty());
    h.advanceSeconds(0.2);  // 3.6 s: the first volley
    // Starts empty, so the first call returns every kind-401 bullet on the field, and later calls
    // only the newer ones.
    std::set<QM_Bullet*> seen;
    const auto volley = fresh(g, 401, seen);
    ASSERT_EQ(volley.size(), 3u);
    EXPECT_FALSE(sp->moving);
    const kite::Vec2 at = sp->position();
    EXPECT_FLOAT_EQ(volley[1]->position().y, at.y) << "the middle bullet flies level from the enemy";
    h.advanceSeconds(0.3);
    EXPECT_EQ(sp->position(), at) << "it holds still after firing";
    h.advanceSeconds(2.1);  // 6.0 s: the second volley is due at 6.0 s
    // The extra step moves past the moment the volley is due, so the check does not depend on the
    // exact frame.
    h.advanceSeconds(0.1);
    EXPECT_EQ(fresh(g, 401, seen).size(), 3u) << "one volley per 2.5 s round";
    // Stopping its actions, as a hit that destroys or holds it does, ends the loop for good.
    sp->stopAllActions();
    // Time for two more rounds, which would bring six bullets if the loop were still running.
    h.advanceSeconds(5);
    EXPECT_TRUE(fresh(g, 401, seen).empty());
}

TEST_F(EnemyFireTest, Kind124TeleportsToItsSpotsInOrderFromARandomFirst) {
    // Its eight spots, in the order it visits them.
    const kite::Vec2 spots[] = {{152, 112}, {554, 144}, {532, 536}, {882, 108},
                                {260, 482}, {952, 348}, {514, 310}, {812, 504}};
    struct Case {
        long seed;
        int forcedFirst;  // -1: the enemy's own draw
    } cases[] = {{3, -1}, {8, -1}, {21, -1}, {5, 6}};
    std::set<int> firsts;
    for (const Case& c : cases) {
        QM_Game* g = held(1);
        ASSERT_NE(g, nullptr);
        // Seeded after the battle has started and just before the enemy is made, so that its draw
        // is the same on every run.
        srand48(c.seed);
        g->addEnemy_24();
        kite::RefPtr<QM_Sp> sp = field::enemies(g, 124).at(0);
        // Starting at spot 6 makes the order wrap early: 6, 7, then 0.
        if (c.forcedFirst >= 0) sp->spotIndex = c.forcedFirst;
        const int first = sp->spotIndex;
        firsts.insert(first);
        std::set<QM_Bullet*> seen;
        // Stops just short of the first teleport, which falls within the 0.1 s step that opens the
        // loop below.
        h.advanceSeconds(1.45);
        // Each pass takes 0.1 + 1.0 + 0.4 = 1.5 s, one full round. Ten jumps over eight spots go
        // past the end of the list from any start.
        for (int jump = 0; jump < 10; ++jump) {
            // Position and number of children are read before the jump: the flash belongs where
            // the enemy was, and one new child must appear.
            const kite::Vec2 before = sp->position();
            const size_t flashes = g->gameLayer->children().size();
            h.advanceSeconds(0.1);  // the teleport
            const int spot = (first + jump) % 8;
            EXPECT_EQ(sp->position(), spots[spot]) << "seed " << c.seed << " jump " << jump;
            ASSERT_EQ(g->gameLayer->children().size(), flashes + 1) << "a flash where it left";
            kite::Node* flash = g->gameLayer->children().back();
            EXPECT_EQ(flash->zOrder(), 800);
            EXPECT_EQ(flash->position(), before);
            h.advanceSeconds(1.0);  // the shot, 1 s after the jump
            const auto volley = fresh(g, 402, seen);
            ASSERT_EQ(volley.size(), 4u) << "jump " << jump;
            // The four diagonals cancel out: their mean is the point they were fired from.
            kite::Vec2 mean;
            for (QM_Bullet* b : volley) mean = mean + b->position() * 0.25f;
            EXPECT_NEAR(mean.x, sp->position().x, 0.5f);
            EXPECT_NEAR(mean.y, sp->position().y, 0.5f);
            EXPECT_EQ(g->gameLayer->children().size(), flashes) << "the flash is gone";
            h.advanceSeconds(0.4);
        }
    }
    // At least three different values among the four cases. One of them is the forced 6, so the
    // three draws cannot all be alike.
    EXPECT_GT(firsts.size(), 2u) << "the first spot is drawn at random";
}

TEST_F(EnemyFireTest, Boss0ThrowsAKind125Enemy30PointsLeftOfItselfAndFiresNoBullets) {
    QM_Game* g = held(10);
    ASSERT_NE(g, nullptr);
    // Clears whatever enemies the level has already put there, so that the counts below are exact.
    for (QM_Sp* sp : field::enemies(g)) sp->removeFromParent(true);
    // One throw, by hand.
    QM_Sp* boss = field::place(g, 200, {700, 300});
    // Set by hand, so that the throw's clearing of it can be seen.
    boss->moving = true;
    g->enemy_Shoot100(boss);
    EXPECT_FALSE(boss->moving);
    auto thrown = field::enemies(g, 125);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->position(), kite::Vec2(670, 300));
    // Both leave the field, so the loop below is counted from zero.
    boss->removeFromParent(true);
    thrown[0]->removeFromParent(true);

    // The loop: one throw per 1.5 s round, the first 2.5 s after the boss appears. The enemies'
    // own updates are held, and the count taken before the first throw's 4 s flight ends, so that
    // no thrown enemy leaves before it is counted.
    QM_App::share()->battleRunning = false;
    g->addEnemy_100();
    h.advanceSeconds(2.45);
    EXPECT_TRUE(field::enemies(g, 125).empty());
    h.advanceSeconds(0.1);
    EXPECT_EQ(field::enemies(g, 125).size(), 1u);
    // 5.55 s after the boss was added. Throws fall at 2.5, 4.0 and 5.5 s, which makes three.
    h.advanceSeconds(3.0);
    EXPECT_EQ(field::enemies(g, 125).size(), 3u);
    EXPECT_EQ(enemyBullets(g), 0);
}

TEST_F(EnemyFireTest, Boss1AlternatesThreeAndFourWaySpreadsAcrossRoundsAndChargesBackAtOneHeight) {
    QM_Game* g = held(20);
    ASSERT_NE(g, nullptr);
    for (QM_Sp* sp : field::enemies(g)) sp->removeFromParent(true);
    // Fixes the random draws, so the run repeats exactly.
    srand48(4);
    g->addEnemy_101();
    kite::RefPtr<QM_Sp> boss = field::enemies(g, 201).at(0);
    std::set<QM_Bullet*> seen;
    std::vector<std::vector<float>> volleys;
    std::vector<kite::Vec2> roundEnds;
    // The entry takes 1 s and a round 5 s: two volleys, the charge, and the way back in.
    const int frames = (1 + 3 * 5) * 60 + 10;
    for (int f = 1; f <= frames; ++f) {
        // Read before the frame runs, since a bullet fired during it is measured from where the
        // boss stood.
        const kite::Vec2 from = boss->position();
        h.advanceFrames(1);
        const auto shot = fresh(g, 404, seen);
        if (!shot.empty()) {
            std::vector<float> angles;
            for (QM_Bullet* b : shot) {
                angles.push_back(b->rotation());
                EXPECT_FLOAT_EQ(b->position().x, from.x - 100) << "fired in front of the boss";
            }
            volleys.push_back(angles);
        }
        // A round is 300 frames and the entry 60, so samples fall at frames 65, 365, 665 and 965:
        // one after the entry and one after each of the three rounds.
        if (f % 300 == 60 + 5) roundEnds.push_back(boss->position());  // shortly after each round
    }
    const std::vector<float> three{-30, 0, 30}, four{-45, -15, 15, 45};
    ASSERT_EQ(volleys.size(), 6u);
    // The alternation runs on through all six volleys: even indexes have three bullets, odd ones
    // four.
    for (size_t i = 0; i < volleys.size(); ++i)
        EXPECT_EQ(volleys[i], i % 2 == 0 ? three : four) << "volley " << i;
    EXPECT_EQ(boss->shotCount, 6);
    ASSERT_EQ(roundEnds.size(), 4u);
    // Starts at 1 because the first sample follows the entry and not a charge. The boss returns to
    // x 1067 - 200 = 867 each time.
    for (size_t r = 1; r < roundEnds.size(); ++r) {
        EXPECT_NEAR(roundEnds[r].x, kW - 200, 0.5f) << "round " << r;
        EXPECT_FLOAT_EQ(roundEnds[r].y, roundEnds[1].y) << "every charge comes back at the same height";
    }
}

}  // namespace
