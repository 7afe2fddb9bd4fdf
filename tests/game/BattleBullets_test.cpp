/*
 * Drives the heroine's shots one battle update at a time and checks what ends up in the bullet
 * batch. A test either presets a tick counter and runs an exact number of updates, or calls
 * addBullet and addBullet_pet directly to leave the timing out. Kinds 0 to 39 are her main shots
 * and 100 to 103 the special ones, so the two ranges passed to bullets() keep them apart. That
 * helper skips hidden bullets, which is why the tests of removal and refusal look at a kept bullet
 * or at the batch's children instead.
 */
#include "tests/game/BattleFixture.h"

namespace {

using BattleBullets = BattleFixture;
using kite::Vec2;

// Levels 2k and 2k+1 share a picture and differ by one damage point.
TEST_F(BattleBullets, WeaponLevelGivesPictureAndDamage) {
    // The picture number is level / 2 + 1 and the damage level + 1: level 38 gives picture 20 and
    // damage 39, level 39 the same picture and damage 40.
    const struct {
        int level;
        const char* frame;
        int damage;
    } cases[] = {
        {0, "1_1.png", 1}, {1, "1_1.png", 2}, {2, "1_2.png", 3}, {38, "1_20.png", 39}, {39, "1_20.png", 40}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(1, [&](QM_App& a) { a.bulletLevel[0] = c.level; });
        // Three of the four updates between shots are already counted, so the single update below
        // fires.
        g->fireTick = 3;
        updates(1);
        auto shots = bullets(0, 39);
        ASSERT_EQ(shots.size(), 1u) << c.level;
        EXPECT_EQ(shots[0]->kind, c.level);
        EXPECT_EQ(shots[0]->resourceName(), c.frame) << c.level;
        EXPECT_EQ(shots[0]->damage, c.damage) << c.level;
        EXPECT_EQ(shots[0]->serial, -1);
    }
}

TEST_F(BattleBullets, MainShotEveryFourthUpdateFromHerGun) {
    QM_Game* g = startBattle(1);
    hero()->setPosition(300, 300);
    g->fireTick = 0;
    updates(3);
    EXPECT_TRUE(bullets(0, 39).empty());
    updates(1);
    auto shots = bullets(0, 39);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->position().x, 300 + 50 + 15);  // her gun, and a little ahead
    EXPECT_FLOAT_EQ(shots[0]->position().y, 330);
    updates(4);
    EXPECT_EQ(bullets(0, 39).size(), 2u);
}

// The special shot fires on update 81, 31, 81 or 151 by dragon, from 100 points ahead of her.
TEST_F(BattleBullets, SpecialShotIntervalsByDragon) {
    const struct { int dragon, every; } cases[] = {{0, 81}, {1, 31}, {2, 81}, {3, 151}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(10, [&](QM_App& a) { a.roleIndex = c.dragon; });
        hero()->setPosition(300, 300);
        // From zero, a shot one update early shows at every - 1 and a late one at the next check.
        g->dragonShotTick = 0;
        updates(c.every - 1);
        EXPECT_TRUE(bullets(100, 103).empty()) << c.dragon;
        updates(1);
        auto shots = bullets(100, 103);
        // Not a count of one: dragon 2 fires kind 102, which adds two balls for one shot.
        ASSERT_FALSE(shots.empty()) << c.dragon;
        EXPECT_EQ(shots[0]->kind, 100 + c.dragon);
        EXPECT_EQ(shots[0]->value, 1);
        EXPECT_EQ(shots[0]->level, 1);
        EXPECT_EQ(g->dragonShotTick, 0);
    }
}

TEST_F(BattleBullets, TwoMirroredElectricBalls) {
    QM_Game* g = startBattle(1);
    g->addBullet_pet(102, 1, 1, 400, 300);
    auto balls = bullets(102, 102);
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_FLOAT_EQ(balls[0]->rotation(), -balls[1]->rotation());
    EXPECT_FLOAT_EQ(std::abs(balls[0]->rotation()), 15);
    EXPECT_EQ(balls[0]->serial, -1);
    // One second is inside the balls' two-second flight, so both are still there to compare. They
    // mirror about the launch height of 300: one at 420 puts the other at 180.
    h.advanceSeconds(1);
    const Vec2 a = balls[0]->position(), b = balls[1]->position();
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_GT(a.x, 400);
    EXPECT_NEAR(a.y - 300, 300 - b.y, 0.01f);
    EXPECT_GT(std::abs(a.y - 300), 100);
}

// Piercing shots take the next serial, wrapping after 10000; the others take none.
TEST_F(BattleBullets, SerialsWrapAfterTenThousand) {
    QM_Game* g = startBattle(1);
    // bulletSerial is the next number to give out. The calls below take 9999, 10000, none for the
    // ice, then 0, which leaves 1 as the next.
    g->bulletSerial = 9999;
    g->addBullet_pet(100, 1, 1, 400, 300);
    g->addBullet_pet(103, 1, 1, 400, 300);
    g->addBullet_pet(101, 1, 1, 400, 300);
    g->addBullet_pet(100, 1, 1, 400, 300);
    auto fire = bullets(100, 100), holes = bullets(103, 103), ice = bullets(101, 101);
    ASSERT_EQ(fire.size(), 2u);
    ASSERT_EQ(holes.size(), 1u);
    ASSERT_EQ(ice.size(), 1u);
    EXPECT_EQ(fire[0]->serial, 9999);
    EXPECT_EQ(holes[0]->serial, 10000);
    EXPECT_EQ(ice[0]->serial, -1);
    EXPECT_EQ(fire[1]->serial, 0);
    EXPECT_EQ(g->bulletSerial, 1);
}

TEST_F(BattleBullets, FlightsEndHiddenAndAreSwept) {
    const struct {
        int kind;
        double seconds;
    } cases[] = {{0, 0.5}, {100, 5}, {101, 2}, {102, 2}, {103, 3}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(10);
        g->paused = true;  // no fire of her own in the way
        if (c.kind < 100)
            g->addBullet(c.kind, 400, 300);
        else
            g->addBullet_pet(c.kind, 1, 1, 400, 300);
        // The reference keeps the bullet alive after the sweep takes it out of the batch, so its
        // parent can still be read.
        kite::RefPtr<QM_Bullet> b(bullets(c.kind, c.kind).front());
        // The end is bracketed to a tenth of a second: a five-second flight is visible at 4.95 and
        // hidden at 5.05.
        h.advanceSeconds(c.seconds - 0.05);
        EXPECT_TRUE(b->isVisible()) << c.kind;
        h.advanceSeconds(0.1);
        EXPECT_FALSE(b->isVisible()) << c.kind;
        EXPECT_GT(b->position().x, g->winSize.width) << c.kind;
        g->paused = false;
        updates(1);
        EXPECT_EQ(b->parent(), nullptr) << c.kind;
    }
}

TEST_F(BattleBullets, NoFireDuringASprintAndNoUnknownKinds) {
    QM_Game* g = startBattle(1);
    // Every child is counted, hidden or not, so a bullet added but not shown would also be
    // noticed. 99 and 104 lie just outside the special kinds.
    const size_t before = g->bulletBatch->children().size();
    g->addBullet_pet(104, 1, 1, 400, 300);
    g->addBullet_pet(99, 1, 1, 400, 300);
    EXPECT_EQ(g->bulletBatch->children().size(), before);
    app_()->fastMode = true;
    g->addBullet(5, 400, 300);
    for (int kind = 100; kind <= 103; ++kind) g->addBullet_pet(kind, 1, 1, 400, 300);
    EXPECT_EQ(g->bulletBatch->children().size(), before);
    // Nor from the update during a sprint.
    g->super_move(40, 5);
    // Long enough for seven main shots at one every fourth update.
    updates(30);
    EXPECT_TRUE(bullets(0, 103).empty());
}

}  // namespace
