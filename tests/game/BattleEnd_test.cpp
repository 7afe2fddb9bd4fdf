// The end of a battle: when each end comes, what it credits and saves, what a victory opens, and that
// a process killed while the end is written keeps all of it or none.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "game/screens/QM_Result.h"
#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"

namespace {

// The timing tests reach the end through play, by destroyLastTarget or loseLastLife. Most tests of
// what is credited call gameOver_new directly, with true for a victory.
struct BattleEnd : BattleFixture {
    // Null until the result is the first child of the running scene; only that child is looked at,
    // while game() searches them all.
    QM_Result* result() const {
        kite::Scene* scene = kite::Director::shared().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<QM_Result*>(scene->children()[0]);
    }
    // The layer and the banner each have their own visible flag, so both are asked. Needs a
    // running battle, since game() is null once the result has replaced it.
    bool bannerShown(int tag) const {
        kite::Node* banner = game()->bannerLayer->childByTag(tag);
        return game()->bannerLayer->isVisible() && banner && banner->isVisible();
    }
    // The last target of the level destroyed, as the destruction rule counts it.
    void destroyLastTarget() {
        QM_Game* g = game();
        QM_App* a = app_();
        // One short of the target, so a single kill completes the level. Enemy kinds are their
        // numbers plus 100: target 3 is counted by a destroyed kind 103.
        g->missionProgress = a->targetCount - 1;
        g->addBombEfx(600, 300, a->targetKind + 100);
        ASSERT_TRUE(a->levelCleared);
    }
    // The heroine with one life left runs into an enemy.
    void loseLastLife() {
        QM_Game* g = game();
        g->lives = 1;
        QM_Sp* enemy = field::place(g, 100, hero()->position());
        ASSERT_NE(enemy, nullptr);
        // place() starts no loop on the enemy, so its hit area is set by hand to where it stands,
        // on top of her.
        enemy->hitRect = enemy->boundingBox();
        updates(1);
        ASSERT_TRUE(app_()->roleDead);
    }
    // Frames enough for the result's scene to become the running one.
    void waitForResult() { h.advanceSeconds(0.6); }
};

TEST_F(BattleEnd, TheWonBannerComes30UpdatesAfterTheLastTargetAndTheResult70Later) {
    QM_Game* g = startBattle(1);
    QM_Fj* her = hero();
    destroyLastTarget();
    updates(29);
    EXPECT_FALSE(bannerShown(QM_Game::kWonBannerTag));
    updates(1);
    EXPECT_TRUE(bannerShown(QM_Game::kWonBannerTag));
    // With the 30 before it this makes 99 updates since the last target; the hundredth ends the
    // battle.
    updates(69);
    EXPECT_FALSE(g->gameEnded);
    h.advanceTimer(g, "updateGame", 1);
    EXPECT_TRUE(g->gameEnded);
    EXPECT_FALSE(her->isVisible());
    waitForResult();
    EXPECT_NE(result(), nullptr);
}

TEST_F(BattleEnd, TheFailedBannerComes16UpdatesAfterTheLastLifeAndTheResult60Later) {
    QM_Game* g = startBattle(1);
    loseLastLife();
    updates(15);
    EXPECT_FALSE(bannerShown(QM_Game::kFailedBannerTag));
    updates(1);
    EXPECT_TRUE(bannerShown(QM_Game::kFailedBannerTag));
    // 16 and 59 make 75 updates since the death; the next one ends the battle. The update in which
    // she died is not among them.
    updates(59);
    EXPECT_FALSE(g->gameEnded);
    EXPECT_TRUE(app_()->roleDead);
    h.advanceTimer(g, "updateGame", 1);
    EXPECT_TRUE(g->gameEnded);
    EXPECT_FALSE(app_()->roleDead) << "the end clears the death";
    waitForResult();
    ASSERT_NE(result(), nullptr);
    EXPECT_FALSE(app_()->levelOpen[1]);
}

TEST_F(BattleEnd, ADefeatCreditsTheCoinsAndLeavesTheLevelsAlone) {
    QM_Game* g = startBattle(3);
    const int goldBefore = app_()->gold;
    g->battleGold = 57;
    g->gameOver_new(false);
    QM_App* a = app_();
    EXPECT_EQ(a->gold, goldBefore + 57);
    EXPECT_EQ(a->lastGold, 57);
    EXPECT_EQ(store().getInt("info_total_gold"), goldBefore + 57);
    // Five entries cover the level played, index 2, and the one a victory would have opened, index
    // 3.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a->levelComplete[i], false) << i;
        EXPECT_EQ(a->levelOpen[i], i == 0) << i;
        EXPECT_FALSE(store().getBool("gk_complete" + std::to_string(i))) << i;
        EXPECT_EQ(store().getBool("gk_open" + std::to_string(i)), i == 0) << i;
    }
}

// The first victory in a boss level brings a start sprint, a start shield and a pet; a repeat
// victory brings nothing but the next level.
TEST_F(BattleEnd, AVictoryOpensTheNextLevelAndTheFirstBossVictoryRewards) {
    // Levels 10 and 20 are the boss levels, one for each pet. Level 19 guards against a reward one
    // level early, and the second 10 against paying twice.
    const struct {
        int level;
        bool again;
        int bonus;
        bool leftPet, rightPet;
    } cases[] = {
        {1, false, 0, false, false},  {10, false, 1, true, false}, {10, true, 0, false, false},
        {19, false, 0, false, false}, {20, false, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.again ? " again" : ""));
        const int index = c.level - 1;
        // The app keeps running between cases, so the shield and pet saved by the first level 10
        // would still be in the store for the next case. The record is reset separately in the
        // lambda below, as it is not loaded again.
        store().setInt("g_hd_num", 0);
        store().setBool("left_pet_have", false);
        store().setBool("right_pet_have", false);
        store().flush();
        QM_Game* g = startBattle(c.level, [&](QM_App& a) {
            a.ccCount = 2;
            a.hdCount = 0;
            a.leftPetHave = a.rightPetHave = false;
            a.levelComplete[index] = c.again;
            a.levelOpen[index + 1] = false;
        });
        g->gameOver_new(true);
        QM_App* a = app_();
        EXPECT_TRUE(a->levelComplete[index]);
        EXPECT_TRUE(a->levelOpen[index + 1]);
        EXPECT_TRUE(store().getBool("gk_complete" + std::to_string(index)));
        EXPECT_TRUE(store().getBool("gk_open" + std::to_string(index + 1)));
        // Only one level opens. The gk_open keys are not reset between cases, so level 19 has to
        // come before level 20: both use index 20, which the first expects closed and the second
        // opens.
        EXPECT_FALSE(store().getBool("gk_open" + std::to_string(index + 2)));
        EXPECT_EQ(a->ccCount, 2 + c.bonus);
        EXPECT_EQ(a->hdCount, c.bonus);
        EXPECT_EQ(store().getInt("g_cc3000_num"), 2 + c.bonus);
        EXPECT_EQ(store().getInt("g_hd_num"), c.bonus);
        EXPECT_EQ(a->leftPetHave, c.leftPet);
        EXPECT_EQ(a->rightPetHave, c.rightPet);
        EXPECT_EQ(store().getBool("left_pet_have"), c.leftPet);
        EXPECT_EQ(store().getBool("right_pet_have"), c.rightPet);
        waitForResult();
    }
}

// A victory in a level past the map has no next level to open: it is refused with a line, the rest
// of the end (the coins, the result) goes on, and no level changes.
TEST_F(BattleEnd, AVictoryPastTheMapOpensNothing) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.levelIndex = QM_App::kLevels - 1; });
    ASSERT_NE(g, nullptr);
    g->battleGold = 7;
    const int gold = app_()->gold;
    g->gameOver_new(true);
    EXPECT_TRUE(h.log.contains("unlockAfterVictory: 99 is outside 0..98"));
    EXPECT_FALSE(app_()->levelComplete[QM_App::kLevels - 1]);
    EXPECT_EQ(app_()->gold, gold + 7);
    waitForResult();
    EXPECT_NE(result(), nullptr);
}

// The bests move only on a strictly higher battle; the distance adds up whatever the battle.
TEST_F(BattleEnd, BestsMoveOnlyWhenStrictlyBeaten) {
    const struct {
        int best, battle;
        bool saved;
    } cases[] = {{56, 57, true}, {57, 57, false}, {58, 57, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best) + ", battle " + std::to_string(c.battle));
        // Otherwise the experience line logged by an earlier case would satisfy the check below.
        h.log.clear();
        QM_Game* g = startBattle(1, [&](QM_App& a) {
            a.bestGold = a.bestMove = a.bestNum = c.best;
            a.statTotalMove = 1000;
        });
        // The stored bests start at 0 while the record holds c.best, so a save shows as 57 and no
        // save leaves the 0, even where best and battle are equal.
        for (const char* k : {"info_best_gold", "info_best_move", "info_best_num"}) store().setInt(k, 0);
        store().flush();
        g->battleGold = c.battle;
        g->moveDistance = c.battle;
        app_()->lastKills = c.battle;
        g->gameOver_new(false);
        QM_App* a = app_();
        const int best = c.saved ? c.battle : c.best;
        EXPECT_EQ(a->bestGold, best);
        EXPECT_EQ(a->bestMove, best);
        EXPECT_EQ(a->bestNum, best);
        for (const char* k : {"info_best_gold", "info_best_move", "info_best_num"})
            EXPECT_EQ(store().getInt(k), c.saved ? c.battle : 0) << k;
        EXPECT_EQ(a->lastMove, c.battle);
        EXPECT_EQ(a->statTotalMove, 1000 + c.battle);
        EXPECT_EQ(store().getInt("info_total_move"), 1000 + c.battle);
        // Whole tens only: 57 gives 5.
        EXPECT_EQ(a->lastPetExp, c.battle / 10);
        EXPECT_TRUE(h.log.contains("game_pet_get_exp = 5"));
        waitForResult();
    }
}

// Every key the end writes holds the record's value in the file afterwards, read by a new run.
TEST_F(BattleEnd, EveryKeyOfTheEndIsInTheStoreAfterwards) {
    QM_Game* g = startBattle(10, [](QM_App& a) {
        a.ccCount = 4;  // one spent on a start sprint below
        a.hdCount = 0;
        a.statCcNum = 3;
        a.gameCount = 6;
        a.statTotalUseItem = 8;
        a.statTotalKill = 90;
        a.statTotalMove = 4000;
        a.teach0Complete = true;
    });
    QM_App* a = app_();
    a->ccCount -= 1;
    a->statGetAllItem = 1;
    a->lastKills = 31;
    g->battleGold = 123;
    g->moveDistance = 2345;
    // Read before the end adds the coins, as the base for the sums below.
    const int gold = a->gold;
    g->gameOver_new(true);
    // The new run reads the file again, so from here the values come from store() and app_(), not
    // from the old pointer a.
    restart();
    kite::KeyValueStore& s = store();
    const struct {
        const char* key;
        int value;
    } ints[] = {
        {"g_cc3000_num", 4},  // 3 after the sprint, one more for the first boss victory
        {"g_hd_num", 1},
        {"info_cc_num", 3},
        {"info_get_all_item", 1},
        {"info_total_game_count", 7},
        {"info_total_use_item", 8},
        {"info_total_kill", 90},
        {"info_total_move", 4000 + 2345},
        {"info_best_move", 2345},
        {"info_best_num", 31},
        {"info_best_gold", 123},
        {"info_total_gold", gold + 123},
    };
    // The game count goes from 6 to 7 at the end, but the kill total is saved as it stands: the
    // battle's 31 are not added to the 90.
    for (const auto& k : ints) EXPECT_EQ(s.getInt(k.key), k.value) << k.key;
    // Indices are one below the level: 9 is the level won and 10 the eleventh, now open.
    for (const char* k : {"teach0_complete", "gk_complete9", "gk_open10", "left_pet_have"})
        EXPECT_TRUE(s.getBool(k)) << k;
    EXPECT_EQ(app_()->gold, gold + 123);
    EXPECT_TRUE(app_()->levelOpen[10]);
}

// The pause menu's way out abandons the battle: nothing of it is credited or saved.
TEST_F(BattleEnd, LeavingByThePauseMenuCreditsNothing) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.ccCount = 2; });
    // Changing the record in startBattle does not write the store, so the saved count is set here
    // to have a known value to compare with.
    store().setInt("g_cc3000_num", 2);
    store().flush();
    QM_App* a = app_();
    const int gold = a->gold, games = a->gameCount;
    g->battleGold = 40;
    a->ccCount -= 1;
    g->gamePause(nullptr);
    kite::Node* leave = g->pauseLayer->childByTag(QM_Game::kLeaveButtonTag);
    ASSERT_NE(leave, nullptr);
    h.tap(leave->position());
    // The way out does not pass through gameOver_new, where the crediting happens.
    EXPECT_FALSE(g->gameEnded);
    EXPECT_EQ(a->gold, gold);
    EXPECT_EQ(a->gameCount, games);
    EXPECT_EQ(store().getInt("info_total_gold"), gold);
    EXPECT_EQ(store().getInt("info_total_game_count"), games);
    EXPECT_EQ(store().getInt("g_cc3000_num"), 2) << "the spent sprint is saved only at a battle's end";
}

// The fixture's runKilledAt forks a battle's end and kills it at a chosen commit.
using KilledEnd = BattleEnd;

// The kill moves one commit later each round until a run finishes before reaching it, so the
// number of commits need not be known here. That last, unharmed run is checked too.
TEST_F(KilledEnd, AnEndKilledAtAnyCommitKeepsAllOfTheResultOrNone) {
    int kill = 1;
    bool sawNone = false, sawAll = false;
    for (bool finished = false; !finished; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill));
        // Without this the victory of an earlier round would be found after a kill that saved
        // nothing.
        removeSave();
        finished = runKilledAt(kill, [&] {
            QM_Game* g = startBattle(1);
            app_()->statTotalKill = 12;
            app_()->gameCount = 9;  // the tenth battle reaches an achievement, which the end records too
            g->battleGold = 57;
            // The hundred updates below must not add to this: the saved distance is exactly 800,
            // as the level is cleared before they run.
            g->moveDistance = 800;
            destroyLastTarget();
            // 30 updates to the banner and 70 to the end.
            h.advanceTimer(g, "updateGame", 100);
        });
        start();
        kite::KeyValueStore& s = store();
        // One key of the end decides which side is expected, and all the others must agree with
        // it. The coins are the 2000 of a new save, plus the battle's 57 or not.
        if (s.getBool("gk_complete0")) {
            sawAll = true;
            EXPECT_EQ(s.getInt("info_total_gold"), 2057);
            EXPECT_TRUE(s.getBool("gk_open1"));
            EXPECT_EQ(s.getInt("info_total_game_count"), 10);
            EXPECT_TRUE(s.getBool("cj_open029")) << "the tenth battle's achievement is not recorded with it";
            EXPECT_EQ(s.getInt("info_total_kill"), 12);
            EXPECT_EQ(s.getInt("info_total_move"), 800);
            EXPECT_EQ(s.getInt("info_best_gold"), 57);
        } else {
            sawNone = true;
            EXPECT_EQ(s.getInt("info_total_gold"), 2000);
            EXPECT_FALSE(s.getBool("gk_open1"));
            EXPECT_EQ(s.getInt("info_total_game_count"), 0);
            EXPECT_FALSE(s.getBool("cj_open029"));
            // The 12 kills were set only in the record, so a kill before the end's commit loses
            // them as well.
            EXPECT_EQ(s.getInt("info_total_kill"), 0);
            EXPECT_EQ(s.getInt("info_total_move"), 0);
            EXPECT_EQ(s.getInt("info_best_gold"), 0);
        }
        // startBattle launches the app only when none is running, so a run left open here would be
        // carried into the next fork with its old record.
        endRun();
    }
    // Both outcomes must occur, or the kills all fell on one side of the write and the test proved
    // nothing about it.
    EXPECT_TRUE(sawAll && sawNone);
}

}  // namespace
