// The host's way straight into a battle and the battle's desktop keys, on real battles.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "game/screens/QM_Menu.h"
#include "hosts/desktop/DirectorTarget.h"
#include "hosts/desktop/LogBook.h"
#include "hosts/battle/BattleEntry.h"
#include "hosts/battle/BattleKeys.h"
#include "hosts/desktop/drive/ScriptRunner.h"
#include "tests/game/BattleFixture.h"

namespace host {
namespace {

using kite::Vec2;
using kite::testkit::Harness;

struct HostBattle : BattleFixture {
    BattleKeys keys;

    // The host's frame: the keys hear of it first, then the game runs it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.beforeFrame(Harness::kFrame);
            h.advanceFrames(1);
        }
    }
    void hold(std::vector<GameKey> held, int n) {
        for (GameKey k : held) keys.key(k, true);
        frames(n);
        for (GameKey k : held) keys.key(k, false);
    }
    void press(GameKey k) {
        keys.key(k, true);
        keys.key(k, false);
    }
};

void expectAt(const QM_Fj* hero, Vec2 expected, const char* what) {
    EXPECT_NEAR(hero->position().x, expected.x, 0.01) << what;
    EXPECT_NEAR(hero->position().y, expected.y, 0.01) << what;
}

TEST_F(HostBattle, EnteringALevelWritesItsMissionAndStartsItsBattleAtOnce) {
    const struct {
        int level;
        int targetKind, targetCount;
        bool bossLevel;
        int bossIndex;
    } cases[] = {
        {1, 0, 15, false, 0},  {2, 0, 25, false, 0},  {9, 24, 2, false, 0},
        {10, 100, 1, true, 0}, {11, 4, 15, false, 0}, {20, 101, 1, true, 1},
    };
    start();
    for (const auto& c : cases) {
        QM_App& record = *app_();
        // What the last battle left behind must not leak into this one.
        record.bossLevel = true;
        record.bossIndex = 7;
        record.bossDefeated = record.bossSpawned = true;
        kite::Scene* before = h.director().runningScene();
        ASSERT_TRUE(enterBattle(c.level)) << c.level;
        EXPECT_EQ(record.levelIndex, c.level - 1) << c.level;
        EXPECT_EQ(record.targetKind, c.targetKind) << c.level;
        EXPECT_EQ(record.targetCount, c.targetCount) << c.level;
        EXPECT_EQ(record.bossLevel, c.bossLevel) << c.level;
        EXPECT_EQ(record.bossIndex, c.bossIndex) << c.level;
        EXPECT_FALSE(record.bossDefeated) << c.level;
        EXPECT_FALSE(record.bossSpawned) << c.level;
        // No cross-fade: the new battle runs and has finished its entry before the next frame.
        EXPECT_NE(h.director().runningScene(), before) << c.level;
        EXPECT_FALSE(h.director().isInTransition()) << c.level;
        QM_Game* g = runningBattle();
        ASSERT_NE(g, nullptr) << c.level;
        EXPECT_TRUE(g->isScheduled("updateGame")) << c.level;
        EXPECT_EQ(g->bossHpLayer->isVisible(), c.bossLevel) << c.level;
        frames(1);
    }
}

TEST_F(HostBattle, ALevelOffTheMapStartsNothing) {
    start();
    kite::Scene* menu = h.director().runningScene();
    for (int level : {0, 21, -1}) {
        EXPECT_FALSE(enterBattle(level)) << level;
        EXPECT_EQ(h.director().runningScene(), menu) << level;
    }
}

// The menu loads the saves at the launch; the battle then flies with the player's own record.
TEST_F(HostBattle, TheBattleFliesWithTheSavedRecord) {
    seedSave([](kite::KeyValueStore& s) { s.setInt("role_hp", 4); });
    start();
    ASSERT_TRUE(enterBattle(3));
    ASSERT_NE(runningBattle(), nullptr);
    EXPECT_EQ(runningBattle()->lives, 4);
}

TEST_F(HostBattle, HeldKeysSteerAtASteadySpeedWithinTheBounds) {
    QM_Game* g = startBattle(1);
    const float w = g->winSize.width, ht = g->winSize.height;
    const float diagonal = 600 / std::sqrt(2.0f);
    const struct {
        const char* what;
        std::vector<GameKey> keys;
        int frames;
        Vec2 expected;  // from (300, 320)
    } cases[] = {
        {"right for half a second", {GameKey::Right}, 30, {600, 320}},
        {"up for a tenth", {GameKey::Up}, 6, {300, 380}},
        {"down for a tenth", {GameKey::Down}, 6, {300, 260}},
        {"left for a third", {GameKey::Left}, 20, {100, 320}},
        {"one frame", {GameKey::Right}, 1, {310, 320}},
        {"a second up and right", {GameKey::Up, GameKey::Right}, 60, {300 + diagonal, ht - 100}},
        {"too far left", {GameKey::Left}, 60, {100, 320}},
        {"too far right", {GameKey::Right}, 120, {w - 200, 320}},
        {"too far up", {GameKey::Up}, 120, {300, ht - 100}},
        {"too far down", {GameKey::Down}, 120, {300, 100}},
        {"into the corner", {GameKey::Down, GameKey::Left}, 120, {100, 100}},
        {"nothing held", {}, 30, {300, 320}},
    };
    for (const auto& c : cases) {
        hero()->setPosition(300, 320);
        hold(c.keys, c.frames);
        expectAt(hero(), c.expected, c.what);
        frames(10);  // let go: she stays
        expectAt(hero(), c.expected, c.what);
    }
}

TEST_F(HostBattle, TheStickSteersByItsTilt) {
    startBattle(1);
    const struct {
        int x, y;  // raw, y down
        Vec2 expected;
    } cases[] = {
        {32767, 0, {600, 320}},    // full tilt right: 600 points a second
        {0, -32767, {300, 540}},   // up, stopped at the top bound after 220 points
        {4000, 4000, {300, 320}},  // resting in the dead zone
    };
    for (const auto& c : cases) {
        hero()->setPosition(300, 320);
        keys.stickAxis(false, c.x);
        keys.stickAxis(true, c.y);
        frames(30);
        keys.stickAxis(false, 0);
        keys.stickAxis(true, 0);
        expectAt(hero(), c.expected, (std::to_string(c.x) + "," + std::to_string(c.y)).c_str());
    }
}

TEST_F(HostBattle, PPressesThePauseButtonOnceAndOnlyInPlay) {
    QM_Game* g = startBattle(1);
    press(GameKey::Pause);
    EXPECT_TRUE(g->paused);
    EXPECT_TRUE(g->pauseLayer->isVisible());
    EXPECT_EQ(h.log.count("gamePause"), 1u);
    // Already paused: the button refuses, as it does when tapped.
    press(GameKey::Pause);
    EXPECT_EQ(h.log.count("gamePause"), 1u);
    g->gameResume();
    // After the victory the button refuses too.
    app_()->levelCleared = true;
    press(GameKey::Pause);
    EXPECT_FALSE(g->paused);
}

// Space and A press the bomb button: one bomb spent, and its refusals hold for the key too.
TEST_F(HostBattle, TheBombKeyPressesTheBombButton) {
    ASSERT_NE(startBattle(1, [](QM_App& a) { a.fireCount = 2; }), nullptr);
    press(GameKey::Bomb);
    EXPECT_EQ(app_()->fireCount, 1);
    EXPECT_EQ(store().getInt("g_d_fire_num"), 1);
    // Cooling down: a second press at once spends nothing.
    press(GameKey::Bomb);
    EXPECT_EQ(app_()->fireCount, 1);
}

TEST_F(HostBattle, NoSteeringWhilePausedDeadOrCleared) {
    const struct {
        const char* name;
        void (*freeze)(HostBattle&, QM_App&);
    } cases[] = {
        {"paused by P", [](HostBattle& t, QM_App&) { t.press(GameKey::Pause); }},
        {"dead", [](HostBattle&, QM_App& a) { a.roleDead = true; }},
        {"cleared", [](HostBattle&, QM_App& a) { a.levelCleared = true; }},
    };
    for (const auto& c : cases) {
        startBattle(1);
        hero()->setPosition(300, 320);
        c.freeze(*this, *app_());
        hold({GameKey::Right}, 30);
        expectAt(hero(), {300, 320}, c.name);
    }
    // Held through the pause, the key steers again once the battle resumes.
    QM_Game* g = startBattle(1);
    hero()->setPosition(300, 320);
    keys.key(GameKey::Right, true);
    press(GameKey::Pause);
    frames(10);
    g->gameResume();
    frames(10);
    expectAt(hero(), {400, 320}, "resumed");
}

TEST_F(HostBattle, KeysDoNothingOffTheBattleOrDuringTheChangeOfScreen) {
    start();
    kite::Scene* menu = h.director().runningScene();
    hold({GameKey::Right}, 5);
    press(GameKey::Pause);
    EXPECT_EQ(h.director().runningScene(), menu);
    EXPECT_EQ(runningBattle(), nullptr);

    ASSERT_TRUE(setMission(*app_(), 0));
    app_()->teach0Complete = true;
    app_()->teachIndex = QM_Teach::kPageCount;
    h.director().replace(QM_Game::scene(), 0.5f);
    press(GameKey::Pause);
    hold({GameKey::Right}, 10);
    h.advanceSeconds(1);
    QM_Game* g = runningBattle();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->paused);
    EXPECT_FALSE(h.log.contains("gamePause"));
    expectAt(hero(), {200, g->winSize.height / 2}, "where she starts");
}

// A script's keys reach the battle the way the keyboard's do.
TEST_F(HostBattle, AScriptHoldsAndPressesKeys) {
    startBattle(1);
    hero()->setPosition(300, 320);
    LogBook book;
    DirectorTarget target(h.renderer, book, &keys);
    InputScript script = parseScript(
        "key-down right\nwait 0.5\nkey-up right\nkey-down up\nwait 0.1\n"
        "key-up up\nkey pause\nkey-down left\nwait 0.5\n",
        "keys.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    ScriptRunner runner(script.commands, "keys.txt", target, Harness::kFrame);
    for (int i = 0; i < 100 && !runner.done(); ++i) {
        runner.beforeFrame();
        frames(1);
        runner.afterFrame();
    }
    EXPECT_TRUE(runner.done());
    EXPECT_TRUE(game()->paused);
    expectAt(hero(), {600, 380}, "after the script");  // left came after the pause
}

}  // namespace
}  // namespace host
