/*
 * Checks a battle as it stands once built: life icons, HUD, hidden overlays, layers, boss bar,
 * mission panel and the items taken from stock. Each test prepares the app record in the
 * startBattle callback and then looks nodes up by tag or by the pointers the QM_Game keeps.
 * Further tests cover state that crosses battles, namely the fields reset by a new one and the
 * heroine pointer cleared on exit, as well as the tutorial freeze and the device keys.
 */
#include <string>

#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/store/KeyValueStore.h"
#include "tests/game/BattleFixture.h"

namespace {

using BattleSetup = BattleFixture;
using kite::Vec2;

TEST_F(BattleSetup, OneLifeIconPerLife) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.roleHp = 4; });
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->lives, 4);
    for (int i = 0; i < 4; ++i) {
        // The icons carry consecutive tags starting at kLifeIconTag and stand 50 points apart: 10,
        // 60, 110 and 160. The empty tag after the fourth shows that there is no icon too many.
        kite::Node* icon = g->childByTag(QM_Game::kLifeIconTag + i);
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_FLOAT_EQ(icon->position().x, 10.0f + 50.0f * static_cast<float>(i));
        EXPECT_EQ(icon->zOrder(), 2000);
    }
    EXPECT_EQ(g->childByTag(QM_Game::kLifeIconTag + 4), nullptr);
}

// The HUD's buttons stand where the player expects them and the overlays wait hidden.
TEST_F(BattleSetup, HudAndHiddenOverlays) {
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    // The height is called ht because h is already the fixture's own member.
    const float w = g->winSize.width, ht = g->winSize.height;
    struct Case {
        int tag;
        Vec2 position;
        int z;
    };
    // Positions are counted from the right and top edges, so the expectations hold for whatever
    // window size the fixture uses.
    const Case cases[] = {
        {QM_Game::kPauseButtonTag, {w - 44, ht - 44}, 1000},
        {QM_Game::kBombButtonTag, {w - 55, 55}, 1000},
        {QM_Game::kBombCountTag, {w - 100, 100}, 1001},
    };
    for (const Case& c : cases) {
        kite::Node* n = g->childByTag(c.tag);
        ASSERT_NE(n, nullptr) << c.tag;
        EXPECT_EQ(n->position(), c.position) << c.tag;
        EXPECT_EQ(n->zOrder(), c.z) << c.tag;
        EXPECT_TRUE(n->isVisible()) << c.tag;
    }
    EXPECT_FALSE(g->pauseLayer->isVisible());
    EXPECT_FALSE(g->bannerLayer->isVisible());
    EXPECT_FALSE(g->skillDimLayer->isVisible());
    EXPECT_FALSE(g->moveLabel->isVisible());
    // The banners are hidden in their own right and not just through their layer. When the layer
    // is shown at the end of a battle, one of them can then appear without the other.
    for (int tag : {QM_Game::kWonBannerTag, QM_Game::kFailedBannerTag})
        EXPECT_FALSE(g->bannerLayer->childByTag(tag)->isVisible()) << tag;
    ASSERT_NE(g->pauseLayer->childByTag(QM_Game::kResumeButtonTag), nullptr);
    EXPECT_EQ(g->pauseLayer->childByTag(QM_Game::kResumeButtonTag)->position(), Vec2(w / 2, ht / 2 + 60));
    EXPECT_EQ(g->pauseLayer->childByTag(QM_Game::kLeaveButtonTag)->position(), Vec2(w / 2, ht / 2 - 60));
    // The layers the content lives in, at their depths inside the game layer.
    EXPECT_EQ(g->enemyLayer->parent(), g->gameLayer);
    EXPECT_EQ(g->enemyLayer->zOrder(), 11);
    EXPECT_EQ(g->bulletBatch->zOrder(), 12);
    EXPECT_EQ(g->itemLayer->zOrder(), 700);
    EXPECT_EQ(hero()->parent(), g->gameLayer);
    EXPECT_EQ(hero()->zOrder(), 13);
    EXPECT_EQ(hero()->position(), Vec2(200, ht / 2));
    // Two tiles of the same map side by side.
    EXPECT_EQ(g->mapBg0->resourceName(), g->mapBg1->resourceName());
    // One tile width. The scrolling puts a tile that has left the screen this far behind the
    // other, so a different start distance would leave a gap or an overlap.
    EXPECT_EQ(g->mapBg1->position().x - g->mapBg0->position().x, 1136);
}

TEST_F(BattleSetup, BossBarOnlyInABossLevel) {
    const struct {
        int level;
        bool shown;
    } cases[] = {{1, false}, {9, false}, {10, true}, {20, true}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(c.level);
        ASSERT_NE(g, nullptr) << c.level;
        EXPECT_EQ(g->bossHpLayer->isVisible(), c.shown) << c.level;
        // The fill is built in ordinary levels too; only the layer's visibility depends on the
        // level.
        EXPECT_NE(g->bossHpLayer->childByTag(QM_Game::kBossFillTag), nullptr) << c.level;
    }
}

TEST_F(BattleSetup, MissionPanelShowsTarget) {
    QM_Game* g = startBattle(3);  // fifteen of kind 1
    ASSERT_NE(g, nullptr);
    auto* progress =
        dynamic_cast<kite::DigitLabel*>(g->missionLayer->childByTag(QM_Game::kMissionProgressTag));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->string(), "0");
    bool targetShown = false, countShown = false;
    // The target picture and the wanted count are searched for among the children, by resource
    // name and by text. The progress label reads "0" at this point, so it cannot be mistaken for
    // the "15".
    for (kite::Node* n : g->missionLayer->children()) {
        if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName() == "mb1.png") targetShown = true;
        if (auto* l = dynamic_cast<kite::DigitLabel*>(n); l && l->string() == "15") countShown = true;
    }
    EXPECT_TRUE(targetShown);
    EXPECT_TRUE(countShown);
}

// A sprint in stock offers the start-sprint button; a shield in stock is spent and saved at once.
TEST_F(BattleSetup, StartItemsOfferedFromStock) {
    const struct {
        // Stock before the battle, then what is expected: the button, the shield, and the shields
        // left. One battle spends a single shield, so 2 becomes 1.
        int cc, hd;
        bool button, shield;
        int hdAfter;
    } cases[] = {
        {0, 0, false, false, 0}, {1, 0, true, false, 0}, {0, 2, false, true, 1}, {3, 1, true, true, 0}};
    for (const auto& c : cases) {
        QM_Game* g = startBattle(1, [&](QM_App& a) {
            a.ccCount = c.cc;
            a.hdCount = c.hd;
        });
        ASSERT_NE(g, nullptr);
        QM_App* a = app_();
        EXPECT_EQ(g->childByTag(QM_Game::kStartSprintTag) != nullptr, c.button) << c.cc << "/" << c.hd;
        EXPECT_EQ(g->startItemShown, c.button ? 1 : 0);
        EXPECT_EQ(a->shieldOn, c.shield) << c.cc << "/" << c.hd;
        EXPECT_EQ(a->hdCount, c.hdAfter);
        if (c.hd > 0) {
            // The stored count is read only where a shield was spent, to show that the new number
            // was written at once and not kept in memory alone.
            EXPECT_EQ(store().getInt("g_hd_num"), c.hdAfter);
        }
        EXPECT_EQ(a->ccCount, c.cc);  // the sprint is spent only when pressed
    }
}

// The record's battle fields start afresh in every battle.
TEST_F(BattleSetup, ASecondBattleStartsAfresh) {
    startBattle(1);
    QM_App* a = app_();
    // Every field below gets a value unlike its starting one, so a field that the second battle
    // forgot to reset would show.
    a->fastMode = true;
    a->sprintFactor = 5;
    a->difficulty = 7;
    a->levelCleared = true;
    a->roleDead = true;
    a->roleInvincible = true;
    a->lastGold = 12;
    QM_Game* g = startBattle(2);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(a->fastMode);
    EXPECT_EQ(a->sprintFactor, 1);
    EXPECT_EQ(a->difficulty, 1);
    EXPECT_FALSE(a->levelCleared);
    EXPECT_FALSE(a->roleDead);
    EXPECT_FALSE(a->roleInvincible);
    EXPECT_EQ(a->lastGold, 0);
    EXPECT_TRUE(a->battleRunning);
    // The timers start far above their interval, 400 for wave 20, so the first special wave need
    // not wait out an interval once the distance allows it. Starting from 0 would delay it.
    EXPECT_EQ(g->wave20Tick, 1000);
    EXPECT_EQ(g->wave24Tick, 1000);
    EXPECT_EQ(g->rocketVolleyTick, 700);
    EXPECT_FLOAT_EQ(g->enemyMoveTime, 3.5f);
    // The record must point to the second battle's heroine, not to the one from the first.
    EXPECT_EQ(a->roleSprite, hero());
    EXPECT_EQ(hero()->parent(), g->gameLayer);
}

TEST_F(BattleSetup, BackAndMenuKeysOnlyLog) {
    QM_Game* g = startBattle(1);
    updates(3);
    const int before = g->moveDistance;
    h.keyBack();
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    EXPECT_FALSE(g->paused);
    // The keys neither pause nor leave the battle: the same QM_Game is still there, and its
    // distance goes on growing.
    EXPECT_EQ(game(), g);
    updates(2);
    EXPECT_GT(g->moveDistance, before);
}

// In the tutorial the battle waits, frozen, until the overlay says it may go on.
TEST_F(BattleSetup, TutorialFreezesUntilReGame) {
    // This index brings up the QM_Teach overlay. The battle is then paused without its pause menu,
    // which separates this freeze from one the player asked for.
    QM_Game* g = startBattle(1, [](QM_App& a) { a.teachIndex = 1; });
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->paused);
    EXPECT_FALSE(g->pauseLayer->isVisible());
    EXPECT_NE(h.first<QM_Teach>(), nullptr);
    updates(50);
    EXPECT_EQ(g->moveDistance, 0);
    EXPECT_EQ(g->fireTick, 0);
    // Posted here in place of the overlay, to release the battle without playing through the
    // tutorial.
    h.director().notifications().post("reGame");
    EXPECT_FALSE(g->paused);
    updates(10);
    // Two points every second update, so ten updates make 10. Nothing was saved up during the 50
    // frozen ones.
    EXPECT_EQ(g->moveDistance, 10);
    // Heard once: a later notice changes nothing.
    g->paused = true;
    h.director().notifications().post("reGame");
    EXPECT_TRUE(g->paused);
}

// Leaving the battle lets go of the heroine.
TEST_F(BattleSetup, ExitClearsTheHeroine) {
    startBattle(1);
    ASSERT_NE(app_()->roleSprite, nullptr);
    // An empty scene takes the battle's place, and two frames let the old one leave. The app
    // record lives on, so a pointer kept there would lead to a heroine that is gone.
    h.director().replace(kite::Scene::create(), 0);
    h.advanceFrames(2);
    EXPECT_EQ(app_()->roleSprite, nullptr);
    EXPECT_TRUE(h.log.contains("exit"));
}

}  // namespace
