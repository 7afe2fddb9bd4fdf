/*
 * Steps a whole battle update by update and checks what moves with it: distance, difficulty, map
 * tiles, a sprint, the effects and the sequences at the end. Many tests set a counter or flag on
 * the battle or the app object, run updates up to a limit and one beyond, and read the result. The
 * limits of the battle are counted in updates, while the pose and the flash run on seconds. Level
 * 10 is used where enemy waves would disturb the check.
 */
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/content/BattleRules.h"
#include "tests/game/BattleFixture.h"

namespace {

using BattleUpdate = BattleFixture;

TEST_F(BattleUpdate, DistanceGrowsByTwoEverySecondUpdate) {
    QM_Game* g = startBattle(1);
    updates(300);
    EXPECT_EQ(g->moveDistance, 300);
}

TEST_F(BattleUpdate, DifficultyFollowsDistance) {
    const struct {
        int distance, difficulty;
    } cases[] = {{0, 1}, {1999, 1}, {2000, 2}, {5500, 5}, {20000, 20}, {26000, 20}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(10);  // a boss level: no waves to get in the way
        g->moveDistance = c.distance;
        updates(1);
        EXPECT_EQ(app_()->difficulty, c.difficulty) << c.distance;
    }
}

// Only the first battle after the app starts holds everything back for 101 updates.
TEST_F(BattleUpdate, StartDelayOnlyInTheFirstBattle) {
    QM_Game* g = startFirstBattle(1);
    updates(101);
    EXPECT_EQ(g->moveDistance, 0);
    EXPECT_EQ(g->enemyLayer->children().size(), 0u);
    EXPECT_FALSE(bullets(0, 39).empty());  // she flies and fires meanwhile
    updates(1);
    EXPECT_EQ(g->moveDistance, 2);
    EXPECT_FALSE(g->enemyLayer->children().empty());

    // The same call gives no delay the second time, so the mark of a first battle outlives the
    // battle itself.
    g = startFirstBattle(1);
    updates(2);
    EXPECT_EQ(g->moveDistance, 2);
}

TEST_F(BattleUpdate, MapTilesScrollAndWrap) {
    QM_Game* g = startBattle(1);
    const struct {
        // Both tiles move 3 to the left, and one that has reached -1136 is set 1136 to the right
        // of the other: 0 + 1136 - 3 = 1133. At -1135 a tile still scrolls on.
        float x0, x1, after0, after1;
    } cases[] = {
        {0, 1136, -3, 1133},
        {-1135, 1, -1138, -2},
        {-1136, 0, 1133, -3},  // tile 0 left the screen: it goes behind tile 1
        {0, -1137, -3, 1133},
    };
    for (const auto& c : cases) {
        g->mapBg0->setPosition(c.x0, 320);
        g->mapBg1->setPosition(c.x1, 320);
        g->updateMap(0);
        EXPECT_FLOAT_EQ(g->mapBg0->position().x, c.after0) << c.x0;
        EXPECT_FLOAT_EQ(g->mapBg1->position().x, c.after1) << c.x1;
        EXPECT_FLOAT_EQ(g->mapBg0->position().y, 320);
    }
    // A sprint scrolls 12 a step, four times the usual 3.
    app_()->fastMode = true;
    g->mapBg0->setPosition(0, 320);
    g->updateMap(0);
    EXPECT_FLOAT_EQ(g->mapBg0->position().x, -12);
    // The sprint is switched off first, so the standstill comes from her death alone.
    app_()->fastMode = false;
    app_()->roleDead = true;
    g->updateMap(0);
    EXPECT_FLOAT_EQ(g->mapBg0->position().x, -12);
}

TEST_F(BattleUpdate, SprintRunsItsLengthThenSweepsTheField) {
    QM_Game* g = startBattle(1);
    updates(100);  // a wave on screen
    ASSERT_FALSE(g->enemyLayer->children().empty());
    const int start = g->moveDistance;
    // 40 updates long at factor 5. Her main shots go at once, before an update runs.
    g->super_move(40, 5);
    EXPECT_TRUE(bullets(0, 39).empty());
    for (int tag : QM_Fj::kTrailTags) EXPECT_TRUE(hero()->childByTag(tag)->isVisible()) << tag;
    updates(40);
    EXPECT_TRUE(app_()->fastMode);
    // 4 points an update for 40 updates; plain flight makes 2 in two updates.
    EXPECT_EQ(g->moveDistance, start + 160);
    updates(1);
    EXPECT_FALSE(app_()->fastMode);
    EXPECT_EQ(app_()->sprintFactor, 1);
    EXPECT_EQ(g->gameLayer->position(), kite::Vec2(0, 0));
    for (int tag : QM_Fj::kTrailTags) EXPECT_FALSE(hero()->childByTag(tag)->isVisible()) << tag;
    EXPECT_TRUE(g->enemyLayer->children().empty());  // hidden at the end and swept in that update
    EXPECT_TRUE(h.log.contains("end_role_move_distance"));
}

// When the special shot goes off she strikes its pose for 0.3 s, then flies on.
TEST_F(BattleUpdate, TheSpecialShotStrikesItsPoseThenFliesOn) {
    QM_Game* g = startBattle(1);
    // Sets the counter at its threshold, so the next update exceeds it and fires without the long
    // wait.
    g->dragonShotTick = battle_rules::specialShotAfter(app_()->roleIndex);
    const size_t shots = bullets(100, 199).size();
    updates(1);
    h.advanceFrames(1);
    EXPECT_EQ(g->dragonShotTick, 0);
    EXPECT_EQ(bullets(100, 199).size(), shots + 1) << "the shot itself";
    EXPECT_EQ(hero()->resourceName(), "role_dra0_10.png");
    h.advanceSeconds(0.2);
    EXPECT_EQ(hero()->resourceName(), "role_dra0_10.png") << "the pose holds";
    h.advanceSeconds(0.2);
    const std::string frame = hero()->resourceName();
    // The flight loop may stand at any of its frames by now, so the check takes any but the pose.
    EXPECT_TRUE(frame.starts_with("role_dra0_") && frame != "role_dra0_10.png") << frame;
    EXPECT_GT(hero()->runningActionCount(), 0u) << "her flight loops again";
}

// The flash around her grows from a tenth to ten times its size, with the bomb in 0.5 s and at a
// sprint's end in 0.3 s, then goes.
TEST_F(BattleUpdate, TheFlashOfTheBombAndOfASprintsEnd) {
    const struct {
        const char* name;
        // A plain function pointer cannot capture the test, so the battle and the fixture are
        // passed in.
        void (*setOff)(QM_Game&, BattleFixture&);
        float seconds;
    } cases[] = {
        {"bomb", [](QM_Game& g, BattleFixture&) { g.gameSkill(g.childByTag(QM_Game::kBombButtonTag)); },
         0.5f},
        {"sprint's end",
         [](QM_Game& g, BattleFixture& f) {
             // The sprint runs for three updates, and the fourth ends it and sets off the flash.
             g.super_move(3, 5);
             f.updates(4);
         },
         0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QM_Game* g = startBattle(10, [](QM_App& a) { a.fireCount = 1; });
        app_()->bossSpawned = true;  // an empty field
        hero()->setPosition(300, 250);
        c.setOff(*g, *this);
        auto* flash = dynamic_cast<kite::Sprite*>(g->childByTag(QM_Game::kFlashTag));
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->resourceName(), "cc_efx3.png");
        EXPECT_EQ(flash->position(), kite::Vec2(300, 250));
        EXPECT_EQ(flash->zOrder(), 11);
        EXPECT_FLOAT_EQ(flash->scale(), 0.1f);
        h.advanceSeconds(c.seconds / 2);
        // Half-way between 0.1 and 10 is 5.05; the margin allows for time advancing in frames.
        EXPECT_NEAR(flash->scale(), 5.05f, 0.4f);
        // 0.05 s past the end, the flash must be taken out of the battle and not just hidden.
        h.advanceSeconds(c.seconds / 2 + 0.05);
        EXPECT_EQ(g->childByTag(QM_Game::kFlashTag), nullptr);
    }
}

TEST_F(BattleUpdate, WinSequenceShowsTheBannerAfter30) {
    QM_Game* g = startBattle(1);
    // Declares the win directly and starts its count at 0; the banner comes with the 30th update,
    // and the distance stands still meanwhile.
    app_()->levelCleared = true;
    app_()->endTick = 0;
    const int distance = g->moveDistance;
    updates(29);
    EXPECT_FALSE(g->bannerLayer->isVisible());
    updates(1);
    EXPECT_TRUE(g->bannerLayer->isVisible());
    EXPECT_TRUE(g->bannerLayer->childByTag(QM_Game::kWonBannerTag)->isVisible());
    EXPECT_FALSE(g->bannerLayer->childByTag(QM_Game::kFailedBannerTag)->isVisible());
    EXPECT_EQ(g->moveDistance, distance);
}

TEST_F(BattleUpdate, FailSequenceShakesThenShowsTheBanner) {
    QM_Game* g = startBattle(1);
    app_()->roleDead = true;
    app_()->shakeTick = 0;
    updates(1);
    EXPECT_FLOAT_EQ(g->gameLayer->position().x, 0);
    updates(1);
    EXPECT_FLOAT_EQ(g->gameLayer->position().x, 2);
    // 1 + 1 + 13 = 15 updates pass without the banner, and the 16th brings it.
    updates(13);
    EXPECT_FALSE(g->failShown);
    updates(1);
    EXPECT_TRUE(g->failShown);
    EXPECT_TRUE(g->bannerLayer->childByTag(QM_Game::kFailedBannerTag)->isVisible());
    // The end counter is still at 0 when the banner appears, so the shaking does not use up its
    // time.
    EXPECT_EQ(app_()->endTick, 0);
    updates(5);
    EXPECT_EQ(app_()->endTick, 5);
}

TEST_F(BattleUpdate, StartSprintButtonLeavesAfter50) {
    // With ccCount at 1 the start button is offered; it stays for 50 updates and the 51st hides
    // it.
    QM_Game* g = startBattle(1, [](QM_App& a) { a.ccCount = 1; });
    updates(50);
    EXPECT_TRUE(g->childByTag(QM_Game::kStartSprintTag)->isVisible());
    updates(1);
    EXPECT_FALSE(g->childByTag(QM_Game::kStartSprintTag)->isVisible());
}

TEST_F(BattleUpdate, BombCoolsFor21Updates) {
    QM_Game* g = startBattle(1);
    // Set by hand, so the cool-down is counted without the other effects of a bomb.
    g->bombCooling = true;
    g->bombCoolTick = 0;
    updates(20);
    EXPECT_TRUE(g->bombCooling);
    updates(1);
    EXPECT_FALSE(g->bombCooling);
}

TEST_F(BattleUpdate, AllThreeItemsCountForTheStatistic) {
    QM_Game* g = startBattle(1);
    g->gotItem4 = g->gotItem5 = true;
    updates(1);
    EXPECT_EQ(app_()->statGetAllItem, 0);
    g->gotItem6 = true;
    updates(1);
    EXPECT_EQ(app_()->statGetAllItem, 1);
}

// A bullet hidden at the end of its flight is gone after the next update; enemies the same.
TEST_F(BattleUpdate, HiddenObjectsAreSweptAway) {
    QM_Game* g = startBattle(1);
    g->addBullet(0, 300, 300);
    g->addBullet(0, 300, 350);
    auto shots = bullets(0, 39);
    ASSERT_EQ(shots.size(), 2u);
    const size_t before = g->bulletBatch->children().size();
    g->bullet_move_over(shots[0]);
    updates(1);
    // An upper limit and not an exact count, because the update may also fire new shots.
    EXPECT_LE(g->bulletBatch->children().size(), before);
    for (kite::Node* n : g->bulletBatch->children()) EXPECT_TRUE(n->isVisible());
    kite::Sprite* enemy = kite::Sprite::create();
    g->enemyLayer->addChild(enemy);
    enemy->setVisible(false);
    updates(1);
    EXPECT_TRUE(g->enemyLayer->children().empty());
}

TEST_F(BattleUpdate, FreezesWhilePausedOrEnded) {
    QM_Game* g = startBattle(1);
    // Pointers to the two flags let one loop check each alone; the flag is cleared again before
    // the next turn.
    for (bool QM_Game::*flag : {&QM_Game::paused, &QM_Game::gameEnded}) {
        g->*flag = true;
        const int distance = g->moveDistance, fire = g->fireTick;
        updates(10);
        EXPECT_EQ(g->moveDistance, distance);
        EXPECT_EQ(g->fireTick, fire);
        g->*flag = false;
    }
}

}  // namespace
