// The bomb: when it is refused, what one bomb spends and clears, what it does to a boss, and the
// chain of a kind-108 enemy's wave.
#include <algorithm>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "game/battle/content/Kinds.h"
#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/CollisionField.h"

namespace {

struct Bomb : BattleFixture {
    kite::Vec2 bombButton() const { return {game()->winSize.width - 55, 55}; }
    int bombSounds() const {
        return static_cast<int>(std::count(h.audio.calls.begin(), h.audio.calls.end(),
                                           kite::RecordingAudio::Call{"effect", "sound/use_skill_down.wav"}));
    }
    QM_Game* armed(int level, int bombs) {
        return startBattle(level, [bombs](QM_App& a) { a.fireCount = bombs; });
    }
    // Whether the last tap on the bomb button set one off.
    bool tapBomb() {
        const int before = app_()->fireCount;
        h.tap(bombButton());
        return app_()->fireCount == before - 1;
    }
    // Long enough for the cool-down and the dragon's pass.
    void afterBomb() { h.advanceSeconds(1.3); }
};

TEST_F(Bomb, EveryRefusalSpendsAndShowsNothing) {
    const struct {
        const char* name;
        int bombs;
        void (*set)(QM_Game&, QM_App&);
    } cases[] = {
        {"no bomb in stock", 0, [](QM_Game&, QM_App&) {}},
        {"paused", 3, [](QM_Game& g, QM_App&) { g.paused = true; }},
        {"ended", 3, [](QM_Game& g, QM_App&) { g.gameEnded = true; }},
        {"dead", 3, [](QM_Game&, QM_App& a) { a.roleDead = true; }},
        {"level cleared", 3, [](QM_Game&, QM_App& a) { a.levelCleared = true; }},
        {"sprinting", 3, [](QM_Game&, QM_App& a) { a.fastMode = true; }},
        {"sprint starting", 3, [](QM_Game& g, QM_App&) { g.sprintStarting = true; }},
        {"dragon passing", 3, [](QM_Game& g, QM_App&) { g.skillFxOn = true; }},
        {"cooling", 3, [](QM_Game& g, QM_App&) { g.bombCooling = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QM_Game* g = armed(1, c.bombs);
        QM_Sp* enemy = field::place(g, 100, {700, 300});
        ASSERT_NE(enemy, nullptr);
        c.set(*g, *app_());
        h.audio.calls.clear();
        h.tap(bombButton());
        EXPECT_EQ(app_()->fireCount, c.bombs);
        EXPECT_EQ(app_()->statTotalUseItem, 0);
        EXPECT_EQ(bombSounds(), 0);
        EXPECT_FALSE(g->skillDimLayer->isVisible());
        EXPECT_TRUE(enemy->isVisible());
        EXPECT_GT(enemy->life, 0);
    }
}

TEST_F(Bomb, OnlyTheBombButtonSetsItOff) {
    QM_Game* g = armed(1, 3);
    kite::Node* other = g->childByTag(QM_Game::kPauseButtonTag);
    ASSERT_NE(other, nullptr);
    g->gameSkill(other);
    EXPECT_EQ(app_()->fireCount, 3);
    g->gameSkill(g->childByTag(QM_Game::kBombButtonTag));
    EXPECT_EQ(app_()->fireCount, 2);
}

TEST_F(Bomb, ABombSpendsOneSavesItAndClearsTheField) {
    QM_Game* g = armed(1, 3);
    QM_Sp* a = field::place(g, 100, {600, 200});
    QM_Sp* b = field::place(g, 103, {800, 400});
    ASSERT_TRUE(a && b);
    g->addEnemyBullet(3, 700, 300);  // the ring of eight
    g->addRocket(0, 900, 300);
    g->addBullet(0, 200, 300);
    ASSERT_EQ(bullets(500, 500).size(), 1u);
    ASSERT_EQ(bullets(400, 404).size(), 8u);
    const int kills = app_()->statTotalKill;
    h.audio.calls.clear();

    ASSERT_TRUE(tapBomb());
    EXPECT_EQ(app_()->fireCount, 2);
    EXPECT_EQ(store().getInt("g_d_fire_num"), 2);
    auto* count = dynamic_cast<kite::DigitLabel*>(g->childByTag(QM_Game::kBombCountTag));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->string(), "2");
    EXPECT_EQ(app_()->statTotalUseItem, 1);
    EXPECT_EQ(bombSounds(), 1);
    EXPECT_TRUE(g->skillDimLayer->isVisible());
    for (QM_Sp* e : {a, b}) {
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->life, 0);
    }
    EXPECT_EQ(app_()->statTotalKill, kills + 2);
    EXPECT_TRUE(bullets(0, 1000).empty()) << "every shot, enemy bullet and rocket is gone";
}

// The cool-down is 21 updates; the dragon's pass (1.1 s) outlasts it.
TEST_F(Bomb, ASecondBombWaitsForTheCoolDownAndTheDragonsPass) {
    QM_Game* g = armed(1, 5);
    ASSERT_TRUE(tapBomb());
    updates(20);
    g->skillFxOn = false;  // the cool-down alone
    EXPECT_FALSE(tapBomb());
    updates(1);
    EXPECT_TRUE(tapBomb());
    afterBomb();

    ASSERT_TRUE(tapBomb());
    updates(22);
    EXPECT_FALSE(g->bombCooling);
    EXPECT_TRUE(g->skillFxOn);
    EXPECT_FALSE(tapBomb()) << "the dragon is still passing";
    h.advanceSeconds(0.5);
    EXPECT_FALSE(g->skillFxOn);
    EXPECT_FALSE(g->skillDimLayer->isVisible());
    EXPECT_TRUE(tapBomb());
    EXPECT_EQ(store().getInt("g_d_fire_num"), 1);
}

// Boss 0 has 4000 life: four bombs take it to nothing (her shots help a little), it stays, and
// the next hit destroys it. Below nothing its bar is empty.
TEST_F(Bomb, BossZeroNeedsFourBombsAndOneMoreHit) {
    QM_Game* g = armed(10, 5);
    g->lives = 50;  // the boss's fire must not end the battle while the bombs fall
    updates(1);
    std::vector<QM_Sp*> bosses = field::enemies(g, 200);
    ASSERT_EQ(bosses.size(), 1u);
    QM_Sp* boss = bosses[0];
    ASSERT_EQ(boss->life, 4000);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("bomb " + std::to_string(i + 1));
        if (i > 0) afterBomb();
        ASSERT_GT(boss->life, 0);
        const int before = boss->life;
        ASSERT_TRUE(tapBomb());
        EXPECT_EQ(boss->life, before - 1000);
        EXPECT_TRUE(boss->isVisible());
    }
    EXPECT_LE(boss->life, 0);
    EXPECT_FALSE(app_()->bossDefeated);

    g->paused = true;  // the bar alone, without her shots
    boss->life = -1000;
    updates(1);
    kite::Node* fill = g->bossHpLayer->childByTag(QM_Game::kBossFillTag);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->scaleX(), 0) << "an empty bar, not a mirrored one";
    EXPECT_TRUE(boss->isVisible());

    g->paused = false;
    g->addBullet(0, boss->position().x, boss->position().y);
    updates(2);
    EXPECT_TRUE(app_()->bossDefeated);
    EXPECT_TRUE(app_()->levelCleared);
}

// A destroyed kind-108 enemy takes its wave with it: each enemy of the wave explodes once and is
// counted once, the trigger included; other waves stay.
TEST_F(Bomb, AKind108ChainExplodesItsWaveOnce) {
    QM_Game* g = startBattle(1);
    QM_Sp* trigger = field::place(g, 108, {600, 300});
    QM_Sp* mate1 = field::place(g, 101, {700, 200});
    QM_Sp* mate2 = field::place(g, 102, {700, 400});
    QM_Sp* stranger = field::place(g, 101, {900, 500});
    ASSERT_TRUE(trigger && mate1 && mate2 && stranger);
    for (QM_Sp* e : {trigger, mate1, mate2}) e->waveId = 7;
    stranger->waveId = 8;
    const int kills = app_()->statTotalKill;
    g->bombEnemy(7);
    for (QM_Sp* e : {trigger, mate1, mate2}) {
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->life, 0);
    }
    EXPECT_TRUE(stranger->isVisible());
    EXPECT_EQ(app_()->statTotalKill, kills + 3);
    g->bombEnemy(7);
    EXPECT_EQ(app_()->statTotalKill, kills + 3) << "a hidden enemy does not explode again";
}

// Shot down, the kind-108 enemy sets the chain off: its wave goes with it, each enemy counted once.
TEST_F(Bomb, AKind108ShotDownTakesItsWaveWithIt) {
    QM_Game* g = startBattle(1);
    QM_Sp* trigger = collide::enemy(g, 108, {600, 300});
    QM_Sp* mate1 = collide::enemy(g, 101, {800, 150});
    QM_Sp* mate2 = collide::enemy(g, 102, {800, 450});
    ASSERT_TRUE(trigger && mate1 && mate2);
    for (QM_Sp* e : {trigger, mate1, mate2}) e->waveId = 4;
    trigger->life = 1;
    ASSERT_NE(collide::shot(g, 5, {600, 300}), nullptr);
    const int kills = app_()->statTotalKill;
    updates(1);
    EXPECT_EQ(app_()->statTotalKill, kills + 3);
    EXPECT_TRUE(field::enemies(g).empty()) << "the whole wave is gone";
}

// A bomb does not set the chain off: the kind-108 enemy gets its blast alone and is not counted.
TEST_F(Bomb, ABombBlastsAKind108EnemyWithoutTheChain) {
    QM_Game* g = armed(1, 1);
    QM_Sp* chain = field::place(g, 108, {600, 300});
    QM_Sp* mate = field::place(g, 101, {700, 300});
    ASSERT_TRUE(chain && mate);
    chain->waveId = mate->waveId = 3;
    const int kills = app_()->statTotalKill;
    ASSERT_TRUE(tapBomb());
    EXPECT_FALSE(chain->isVisible());
    EXPECT_FALSE(mate->isVisible());
    EXPECT_EQ(app_()->statTotalKill, kills + 1);
}

// A bomb or a chain that completes the mission with more targets on the field: the completion
// clears the field uncounted, and the sweep that set it off passes by what it cleared. Level 1 with
// a target of 2 and four targets, the heroine below them so that every counted kill drops an item.
struct MissionSweep : Bomb {
    QM_Game* g = nullptr;
    std::vector<QM_Sp*> targets;
    void begin() {
        g = startBattle(1, [](QM_App& a) {
            a.fireCount = 1;
            a.targetCount = 2;
        });
        ASSERT_NE(g, nullptr);
        hero()->setPosition(150, 100);
        QM_App::share()->soundOn = true;
        const int target = enemy_kind::ofNumber(app_()->targetKind);
        for (int i = 0; i < 4; ++i) targets.push_back(field::place(g, target, {400.0f + 150 * i, 400}));
        for (QM_Sp* t : targets) ASSERT_NE(t, nullptr);
        h.audio.calls.clear();
    }
    int heard(const char* sound) const {
        return static_cast<int>(
            std::count(h.audio.calls.begin(), h.audio.calls.end(),
                       kite::RecordingAudio::Call{"effect", std::string("sound/") + sound}));
    }
    void expectCountedOnce(int kills) {
        EXPECT_TRUE(app_()->levelCleared);
        EXPECT_EQ(g->missionProgress, 2);
        auto* label =
            dynamic_cast<kite::DigitLabel*>(g->missionLayer->childByTag(QM_Game::kMissionProgressTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), "2") << "the label never passes the target";
        EXPECT_EQ(app_()->statTotalKill - kills, 1) << "only the first target is a kill";
        EXPECT_EQ(collide::items(g).size(), 2u) << "one drop for each of the two that counted";
        EXPECT_EQ(heard("mon_die.wav"), 1);
        // The first target's explosion and one for each of the three the completion swept away.
        EXPECT_EQ(collide::effects(g, "efx_bomb2"), 4);
        for (QM_Sp* t : targets) EXPECT_FALSE(t->isVisible());
    }
};

TEST_F(MissionSweep, ABombThatCompletesTheMissionCountsEachEnemyOnce) {
    begin();
    const int kills = app_()->statTotalKill;
    ASSERT_TRUE(tapBomb());
    expectCountedOnce(kills);
}

TEST_F(MissionSweep, AChainThatCompletesTheMissionCountsEachEnemyOnce) {
    begin();
    for (QM_Sp* t : targets) t->waveId = 9;
    const int kills = app_()->statTotalKill;
    g->bombEnemy(9);
    expectCountedOnce(kills);
}

}  // namespace
