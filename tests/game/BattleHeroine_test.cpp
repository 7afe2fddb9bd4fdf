/*
 * Runs the heroine inside a started battle and checks what her update counts and copies: the
 * double shot, the magnet, the blink after a hit, the shield picture and the hit rectangle, along
 * with the pets beside her. Most tests set something off, step a known number of updates and then
 * read her fields. Time limits are checked from both sides, with the last update that still counts
 * and then one more. State is split between her own fields and the shared app object, so the
 * checks look at both.
 */
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/ColorLayer.h"
#include "game/battle/content/QM_Sp.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/CollisionField.h"

namespace {

using kite::Vec2;

struct BattleHeroine : BattleFixture {
    // An empty boss level: no wave, rocket or boss comes, so nothing cuts her timers short.
    QM_Game* quietBattle(const Prepare& prepare = {}) {
        QM_Game* g = startBattle(10, prepare);
        // This level's boss would arrive with the first update, so the flag is set before any
        // update runs.
        app_()->bossSpawned = true;
        return g;
    }
};

// A second pickup 400 updates after the first does not prolong the double shot.
TEST_F(BattleHeroine, DoubleShotNotProlonged) {
    quietBattle();
    hero()->tempFun2();
    heroUpdates(400);
    hero()->tempFun2();
    // The second call left the count alone. Had it restarted the time, this would read 0 and the
    // shot would end at update 901 instead of 501.
    EXPECT_EQ(hero()->doubleShotTick, 400);
    heroUpdates(100);
    EXPECT_TRUE(hero()->doubleShot);
    heroUpdates(1);
    EXPECT_FALSE(hero()->doubleShot);
}

TEST_F(BattleHeroine, DoubleShotFiresTwoRows) {
    QM_Game* g = startBattle(1);
    hero()->setPosition(300, 300);
    hero()->tempFun2();
    // Puts the fire counter where the very next update fires, so the single update below gives one
    // volley.
    g->fireTick = 3;
    updates(1);
    auto shots = bullets(0, 39);
    ASSERT_EQ(shots.size(), 2u);
    // The absolute value is taken because the order of the two shots in the list is not part of
    // the rule.
    EXPECT_FLOAT_EQ(std::abs(shots[0]->position().y - shots[1]->position().y), 60);
}

// Dragon 1 keeps the magnet for the whole battle; the others lose it after 501 updates.
TEST_F(BattleHeroine, MagnetLastsTheBattleWithDragonOneOnly) {
    const struct {
        int dragon;
        bool onAtStart, onAfter;
    } cases[] = {{0, false, false}, {1, true, true}, {2, false, false}, {3, false, false}};
    for (const auto& c : cases) {
        quietBattle([&](QM_App& a) { a.roleIndex = c.dragon; });
        EXPECT_EQ(hero()->magnetOn, c.onAtStart) << c.dragon;
        // For dragon 1 the magnet is already on, and this call must not start a countdown that
        // would end it.
        hero()->tempFun3();
        heroUpdates(500);
        EXPECT_TRUE(hero()->magnetOn) << c.dragon;
        heroUpdates(1);
        EXPECT_EQ(hero()->magnetOn, c.onAfter) << c.dragon;
        for (int tag : {QM_Fj::kMagnetInnerTag, QM_Fj::kMagnetOuterTag}) {
            kite::Node* ring = hero()->childByTag(tag);
            EXPECT_EQ(ring->isVisible(), c.onAfter) << c.dragon << " ring " << tag;
            EXPECT_EQ(ring->runningActionCount() > 0, c.onAfter) << c.dragon << " ring " << tag;
        }
    }
}

// Each ring shrinks for 0.5 s and then the battle brings it back to its own size, pulse after pulse.
TEST_F(BattleHeroine, MagnetRingsPulseBackToSize) {
    startBattle(1);
    hero()->tempFun3();
    const struct {
        int tag;
        float full;
    } rings[] = {{QM_Fj::kMagnetInnerTag, 1.0f}, {QM_Fj::kMagnetOuterTag, 1.5f}};
    for (const auto& r : rings) EXPECT_FLOAT_EQ(hero()->childByTag(r.tag)->scale(), r.full) << r.tag;
    for (int pulse = 0; pulse < 2; ++pulse) {
        // The steps add up to 0.25, 0.51, 0.75 and 1.01 s, so the looks fall in the middle and
        // just after the end of each 0.5 s pulse.
        h.advanceSeconds(pulse == 0 ? 0.25 : 0.24);  // half-way through the pulse
        for (const auto& r : rings) EXPECT_LT(hero()->childByTag(r.tag)->scale(), r.full * 0.6f) << r.tag;
        h.advanceSeconds(0.26);  // just past the end of the pulse
        for (const auto& r : rings) {
            kite::Node* ring = hero()->childByTag(r.tag);
            // At 0.51 s the next pulse has already begun, so the size may be 5% off: 1.425 to
            // 1.575 for the outer ring.
            EXPECT_NEAR(ring->scale(), r.full, r.full * 0.05f) << r.tag << " pulse " << pulse;
            EXPECT_TRUE(ring->isVisible());
        }
    }
}

TEST_F(BattleHeroine, InvincibleFor21Updates) {
    startBattle(1);
    hero()->hitOverWD();
    EXPECT_TRUE(app_()->roleInvincible);
    EXPECT_NE(hero()->actionByTag(QM_Fj::kBlinkActionTag), nullptr);
    heroUpdates(20);
    EXPECT_TRUE(app_()->roleInvincible);
    heroUpdates(1);
    EXPECT_FALSE(app_()->roleInvincible);
    EXPECT_EQ(hero()->actionByTag(QM_Fj::kBlinkActionTag), nullptr);
    EXPECT_TRUE(hero()->isVisible());
}

TEST_F(BattleHeroine, ShieldPictureFollowsTheFlag) {
    startBattle(1);
    kite::Node* shield = hero()->childByTag(QM_Fj::kShieldTag);
    ASSERT_NE(shield, nullptr);
    EXPECT_FALSE(shield->isVisible());
    app_()->shieldOn = true;
    // The picture is set in her update, so each change of the flag is followed by one update
    // before the look.
    heroUpdates(1);
    EXPECT_TRUE(shield->isVisible());
    app_()->shieldOn = false;
    heroUpdates(1);
    EXPECT_FALSE(shield->isVisible());
}

TEST_F(BattleHeroine, HitRectFollowsHer) {
    startBattle(1);
    hero()->setPosition(400, 250);
    heroUpdates(1);
    // The rectangle is 80 by 80 and centred on her: 400 - 40 = 360 and 250 - 40 = 210.
    EXPECT_EQ(hero()->hitRect, kite::Rect(360, 210, 80, 80));
}

// The pets take their places beside her start and keep them, whatever she does.
TEST_F(BattleHeroine, PetsPlacedAndNeverMoved) {
    QM_Game* g = startBattle(1, [](QM_App& a) {
        a.leftPetHave = a.rightPetHave = true;
        a.leftPetIndex = 2;
        a.rightPetIndex = 0;
    });
    ASSERT_TRUE(g->leftPet && g->rightPet);
    // 40 points under the middle of the window, for example 280 at a height of 640.
    const float y = g->winSize.height / 2 - 40;
    EXPECT_EQ(g->leftPet->position(), Vec2(80, y));
    EXPECT_EQ(g->rightPet->position(), Vec2(320, y));
    // The kind is 20 plus the pet's index: 2 gives 22 and 0 gives 20.
    EXPECT_EQ(g->leftPet->kind, 22);
    EXPECT_EQ(g->rightPet->kind, 20);
    EXPECT_FLOAT_EQ(g->leftPet->scale(), 1.5f);
    EXPECT_EQ(g->leftPet->parent(), g->gameLayer);
    EXPECT_EQ(g->leftPet->zOrder(), 9);
    EXPECT_TRUE(h.log.contains("left") && h.log.contains("right"));
    h.press({500, 300});
    h.move({700, 500});
    updates(200);
    EXPECT_EQ(g->leftPet->position(), Vec2(80, y));
    EXPECT_EQ(g->rightPet->position(), Vec2(320, y));

    g = startBattle(1, [](QM_App& a) { a.leftPetHave = a.rightPetHave = false; });
    EXPECT_EQ(g->leftPet, nullptr);
    EXPECT_EQ(g->rightPet, nullptr);
}

TEST_F(BattleHeroine, PetsPauseWithTheBattle) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.leftPetHave = true; });
    ASSERT_NE(g->leftPet, nullptr);
    g->gamePause(nullptr);
    // A pet is a scheduler target of its own, so the pause has to reach it as well as the battle.
    EXPECT_TRUE(h.director().scheduler().isTargetPaused(g->leftPet));
    g->gameResume();
    EXPECT_FALSE(h.director().scheduler().isTargetPaused(g->leftPet));
}

// Twenty seconds in the pause menu take nothing from her: the double shot, the magnet and the blink
// after a hit keep the time they had left, and the bomb's flash, the dragon's pass and an explosion
// wait where they were. All of it goes on with the resume.
TEST_F(BattleHeroine, HerTimersAndTheEffectsWaitOutAPause) {
    QM_Game* g = quietBattle([](QM_App& a) { a.fireCount = 1; });
    hero()->tempFun2();
    hero()->tempFun3();
    heroUpdates(100);
    hero()->hitOverWD();
    heroUpdates(5);
    g->gameSkill(g->childByTag(QM_Game::kBombButtonTag));
    g->addBombEfx_no(600, 300, 0);
    // A few frames carry the flash and the rings away from their starting sizes. They may also
    // move the counters, so the values below are read and not assumed.
    h.advanceFrames(3);
    kite::Node* flash = g->childByTag(QM_Game::kFlashTag);
    kite::Node* ring = hero()->childByTag(QM_Fj::kMagnetInnerTag);
    ASSERT_TRUE(flash && ring);
    const int doubleLeft = hero()->doubleShotTick, magnetLeft = hero()->magnetTick;
    const int blinkAt = app_()->roleInvincibleTick;
    const float flashScale = flash->scale(), ringScale = ring->scale();
    const bool shownAt = hero()->isVisible();

    g->gamePause(nullptr);
    // Far longer than the 0.5 s flash and the 1.1 s pass, so an effect that ran on would be gone
    // by now.
    h.advanceSeconds(20);
    EXPECT_TRUE(hero()->doubleShot);
    EXPECT_EQ(hero()->doubleShotTick, doubleLeft);
    EXPECT_TRUE(hero()->magnetOn);
    EXPECT_EQ(hero()->magnetTick, magnetLeft);
    EXPECT_FLOAT_EQ(ring->scale(), ringScale) << "the magnet's rings pulse no further";
    EXPECT_TRUE(app_()->roleInvincible);
    EXPECT_EQ(app_()->roleInvincibleTick, blinkAt);
    EXPECT_NE(hero()->actionByTag(QM_Fj::kBlinkActionTag), nullptr);
    EXPECT_EQ(hero()->isVisible(), shownAt);
    EXPECT_EQ(g->childByTag(QM_Game::kFlashTag), flash);
    EXPECT_FLOAT_EQ(flash->scale(), flashScale);
    EXPECT_TRUE(g->skillFxOn) << "the dragon's pass waits too";
    EXPECT_EQ(collide::effects(g, "efx_bomb2"), 1);

    g->gameResume();
    // Brings the blink's counter to 20, its last invincible update; the one after ends it.
    heroUpdates(20 - blinkAt);
    EXPECT_TRUE(app_()->roleInvincible);
    heroUpdates(1);
    EXPECT_FALSE(app_()->roleInvincible);
    // 21 - blinkAt updates have run since the resume, and this brings the double shot to 500. With
    // snapshots of 108 and 8, 13 updates make 121, and 500 - 108 - 21 + 8 = 379 more make 500.
    heroUpdates(500 - doubleLeft - 21 + blinkAt);
    EXPECT_TRUE(hero()->doubleShot);
    heroUpdates(1);
    EXPECT_FALSE(hero()->doubleShot);
    EXPECT_FALSE(g->skillFxOn);
    EXPECT_EQ(g->childByTag(QM_Game::kFlashTag), nullptr);
    EXPECT_EQ(collide::effects(g, "efx_bomb2"), 0);
}

TEST_F(BattleHeroine, DistancePoint) {
    QM_Game* g = startBattle(1);
    const struct {
        float x1, y1, x2, y2, d;
    } cases[] = {{0, 0, 3, 4, 5}, {10, 10, 10, 10, 0}, {-1, 2, 5, -6, 10}, {100, 0, 420, 0, 320}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(g->distancePoint(c.x1, c.y1, c.x2, c.y2), c.d);
}

// Her own update waits for the battle to start.
TEST_F(BattleHeroine, NothingCountsBeforeTheBattleRuns) {
    startBattle(1);
    // Without the double shot on, its counter would read 0 in any case and the check would show
    // nothing.
    hero()->tempFun2();
    app_()->battleRunning = false;
    heroUpdates(10);
    EXPECT_EQ(hero()->doubleShotTick, 0);
}

}  // namespace
