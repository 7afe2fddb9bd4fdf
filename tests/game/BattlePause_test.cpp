/*
 * Checks how a battle is paused, resumed and left, and what each of these must leave untouched.
 * Where the button matters the tests tap screen points, so button, handler and menu layer are
 * tried together; elsewhere they call gamePause and gameResume directly. States that are slow to
 * reach by play, such as death or a cleared level, are set by hand on the QM_Game or the app
 * record. The log serves as proof that gamePause really ran or did not.
 */
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "game/battle/content/QM_Sp.h"
#include "game/screens/QM_MeiZi.h"
#include "game/state/SavedFields.h"
#include "tests/game/BattleFixture.h"

namespace {

using BattlePause = BattleFixture;
using kite::Vec2;

// These three helpers return screen points instead of looking up nodes, so a tap also proves that
// the button is where the player sees it. They must be changed together with the layout that
// BattleSetup checks.
Vec2 pauseButton(const QM_Game& g) {
    return {g.winSize.width - 44, g.winSize.height - 44};
}
Vec2 resumeButton(const QM_Game& g) {
    return {g.winSize.width / 2, g.winSize.height / 2 + 60};
}
Vec2 leaveButton(const QM_Game& g) {
    return {g.winSize.width / 2, g.winSize.height / 2 - 60};
}

TEST_F(BattlePause, PauseButtonFreezesTheBattle) {
    QM_Game* g = startBattle(1);
    // At difficulty 1 a regular wave comes every 89 updates, so 100 are enough to have an enemy to
    // watch.
    updates(100);
    ASSERT_FALSE(g->enemyLayer->children().empty());
    kite::Node* enemy = g->enemyLayer->children().front();
    h.tap(pauseButton(*g));
    EXPECT_TRUE(g->paused);
    EXPECT_TRUE(g->pauseLayer->isVisible());
    EXPECT_TRUE(h.log.contains("gamePause"));
    // Both values are taken after the tap, so whatever moved while the tap was handled does not
    // count against the freeze.
    const Vec2 at = enemy->position();
    const int distance = g->moveDistance;
    updates(30);
    EXPECT_EQ(enemy->position(), at);
    EXPECT_EQ(g->moveDistance, distance);

    h.tap(resumeButton(*g));
    EXPECT_FALSE(g->paused);
    EXPECT_FALSE(g->pauseLayer->isVisible());
    updates(5);
    EXPECT_NE(enemy->position(), at);
    EXPECT_GT(g->moveDistance, distance);
}

TEST_F(BattlePause, PauseRefusedWhenEndedPausedOrCleared) {
    const struct {
        const char* name;
        void (*set)(QM_Game&, QM_App&);
    } cases[] = {
        {"ended", [](QM_Game& g, QM_App&) { g.gameEnded = true; }},
        {"paused", [](QM_Game& g, QM_App&) { g.paused = true; }},
        {"cleared", [](QM_Game&, QM_App& a) { a.levelCleared = true; }},
    };
    for (const auto& c : cases) {
        QM_Game* g = startBattle(1);
        c.set(*g, *app_());
        // Only a line written by this tap may count. In the "paused" case g->paused is true
        // beforehand, so the log and the menu layer are what tell a refused press from an accepted
        // one.
        h.log.clear();
        h.tap(pauseButton(*g));
        EXPECT_FALSE(g->pauseLayer->isVisible()) << c.name;
        EXPECT_FALSE(h.log.contains("gamePause")) << c.name;
    }
}

// A held enemy stays where the black hole left it, also after the pause.
TEST_F(BattlePause, HeldEnemiesStayFrozenAfterResume) {
    QM_Game* g = startBattle(1);
    updates(100);
    ASSERT_GE(g->enemyLayer->children().size(), 2u);
    auto* held = dynamic_cast<QM_Sp*>(g->enemyLayer->children()[0]);
    auto* free = dynamic_cast<QM_Sp*>(g->enemyLayer->children()[1]);
    ASSERT_TRUE(held && free);
    // Marks one enemy as held and leaves its neighbour free. Resuming must skip the first but not
    // the second; the free one shows that the enemies are moving again at all.
    held->held = 1;
    g->gamePause(nullptr);
    g->gameResume();
    const Vec2 heldAt = held->position(), freeAt = free->position();
    updates(5);
    EXPECT_EQ(held->position(), heldAt);
    EXPECT_NE(free->position(), freeAt);
}

TEST_F(BattlePause, PauseDuringDeathShowsTheDeadPicture) {
    QM_Game* g = startBattle(1);
    app_()->roleDead = true;
    kite::Node* dead = hero()->childByTag(QM_Fj::kDeadTag);
    ASSERT_NE(dead, nullptr);
    EXPECT_FALSE(dead->isVisible());
    // The dead picture is still hidden with roleDead set; opening the menu shows it and resuming
    // hides it again.
    h.tap(pauseButton(*g));
    EXPECT_TRUE(g->paused);
    EXPECT_TRUE(dead->isVisible());
    h.tap(resumeButton(*g));
    EXPECT_FALSE(dead->isVisible());
}

// Leaving goes to the character screen; the abandoned battle credits and saves nothing.
TEST_F(BattlePause, LeaveGoesToTheCharacterScreenAndSavesNothing) {
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    const int gold = store().getInt("info_total_gold");
    const int games = store().getInt("info_total_game_count");
    // Gold that would show up in the total if leaving credited the battle.
    g->battleGold = 40;
    h.tap(pauseButton(*g));
    h.tap(leaveButton(*g));
    // Gives the change of scene time to finish, after which game() finds no battle.
    h.advanceSeconds(0.6);
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(h.first<QM_MeiZi>(), nullptr);
    EXPECT_EQ(store().getInt("info_total_gold"), gold);
    EXPECT_EQ(store().getInt("info_total_game_count"), games);
}

// What the battle counted goes with it: the bomb and the start sprint used, the kills. The sprint
// is the player's again; the bomb, saved when it went off, stays spent.
TEST_F(BattlePause, LeaveForgetsTheBattlesTally) {
    // Both counts are saved as well as set, so store and memory start out equal. The sprint then
    // goes 1, 0 and back to 1, while the bomb goes 2, 1 and stays at 1, in the store too.
    QM_Game* g = startBattle(1, [](QM_App& app) {
        app.fireCount = 2;
        app.saveField(saved::Field::fireCount);
        app.ccCount = 1;
        app.saveField(saved::Field::ccCount);
        app.startSprintArmed = true;
    });
    ASSERT_NE(g, nullptr);
    QM_App& app = *QM_App::share();
    const int used = app.statTotalUseItem, kills = app.statTotalKill, sprints = app.statCcNum;
    g->gameSkill(g->childByTag(QM_Game::kBombButtonTag));
    g->gameStartItem(g->childByTag(QM_Game::kStartSprintTag));
    app.statTotalKill += 3;
    // The bomb and the start sprint each count as one item used.
    ASSERT_EQ(app.statTotalUseItem, used + 2);
    ASSERT_EQ(app.ccCount, 0);
    ASSERT_EQ(app.statCcNum, sprints + 1);
    h.advanceFrames(2);
    h.tap(pauseButton(*g));
    h.tap(leaveButton(*g));
    h.advanceSeconds(0.6);
    ASSERT_NE(h.first<QM_MeiZi>(), nullptr);
    EXPECT_EQ(app.statTotalUseItem, used);
    EXPECT_EQ(app.statTotalKill, kills);
    EXPECT_EQ(app.statCcNum, sprints);
    EXPECT_EQ(app.ccCount, 1);
    EXPECT_EQ(app.fireCount, 1);
    EXPECT_EQ(store().getInt("g_d_fire_num"), 1);
}

// Back in the foreground, a running battle waits in its pause menu; any other state is left alone.
TEST_F(BattlePause, ForegroundOpensThePauseMenu) {
    const struct {
        const char* name;
        void (*set)(QM_Game&, QM_App&);
        bool menu;
    } cases[] = {
        {"running", [](QM_Game&, QM_App&) {}, true},
        {"dying", [](QM_Game&, QM_App& a) { a.roleDead = true; }, true},
        {"ended", [](QM_Game& g, QM_App&) { g.gameEnded = true; }, false},
        {"cleared", [](QM_Game&, QM_App& a) { a.levelCleared = true; }, false},
        {"tutorial", [](QM_Game& g, QM_App&) { g.paused = true; }, false},
    };
    for (const auto& c : cases) {
        QM_Game* g = startBattle(1);
        // The state is set before the trip to the background, so onForeground has to judge the
        // battle by its flags alone.
        c.set(*g, *app_());
        app->onBackground();
        app->onForeground();
        EXPECT_EQ(g->pauseLayer->isVisible(), c.menu) << c.name;
        // Reads as "a menu implies paused". Where no menu is expected nothing is demanded of the
        // flag, since the tutorial case is paused already.
        EXPECT_TRUE(g->paused || !c.menu) << c.name;
    }
    // Once the battle is gone the notice finds no one.
    startBattle(1);
    // Replaces the battle with an empty scene and lets two frames pass so that it is gone. If it
    // were still registered for the notice, gamePause would appear in the log.
    h.director().replace(kite::Scene::create(), 0);
    h.advanceFrames(2);
    h.log.clear();
    app->onForeground();
    EXPECT_FALSE(h.log.contains("gamePause"));
}

}  // namespace
