/*
 * Plays battles through to the destruction of enemies and bosses and checks what follows: kill
 * counters, mission progress, the level's end, enemy locks, explosions and sounds. Each test calls
 * begin first, which starts a battle at a chosen level and leaves the game in g. Destruction then
 * comes either from shots and update ticks or from a direct call to the game's effect methods.
 * Results are read from the shared QM_App, the battle's layers and the recorded audio calls. The
 * total of kills is compared with a value taken after begin, so only the difference matters.
 */
#include <algorithm>

#include "engine/scene/DigitLabel.h"
#include "game/battle/content/Kinds.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/CollisionField.h"

namespace {

using kite::Vec2;

// Left of the enemies, which the tests place from x 300 on. The explosion test also needs her
// height of 120, as it destroys an enemy at 90, below her.
constexpr Vec2 kHeroAside{150, 120};

struct Destruction : BattleFixture {
    QM_Game* g = nullptr;

    // Must run before the other helpers, which dereference g. It can be called again within a
    // test, as the table loops do; g then points to the new battle.
    void begin(int level, int targetCount = 0) {
        g = startBattle(level, [targetCount](QM_App& a) {
            // Zero leaves the level's own target count in place.
            if (targetCount) a.targetCount = targetCount;
        });
        ASSERT_NE(g, nullptr);
        hero()->setPosition(kHeroAside);
        QM_App::share()->soundOn = true;
        // Drops what was recorded while the battle started, so that heard counts only what the
        // test itself causes.
        h.audio.calls.clear();
    }
    int heard(const char* sound) const {
        return static_cast<int>(
            std::count(h.audio.calls.begin(), h.audio.calls.end(),
                       kite::RecordingAudio::Call{"effect", std::string("sound/") + sound}));
    }
    // Gives an empty string when no digit label carries the tag, since the cast of a null or of
    // another node type yields null.
    std::string progressText() const {
        auto* label =
            dynamic_cast<kite::DigitLabel*>(g->missionLayer->childByTag(QM_Game::kMissionProgressTag));
        return label ? label->string() : "";
    }
    int enemyShots() const {
        int n = 0;
        for (int kind = shot_kind::kFirstEnemy; kind <= shot_kind::kLastEnemy; ++kind)
            n += static_cast<int>(field::bullets(g, kind).size());
        return n;
    }
};

// Level 6 asks for kind-103 enemies; with a count of 5 the fifth ends the level at once and clears
// the field, and neither it nor what it sweeps away counts as a kill.
TEST_F(Destruction, TheLastTargetClearsTheFieldUncounted) {
    begin(6, 5);
    QM_App* a = QM_App::share();
    const int kills = a->statTotalKill;
    // The references keep the enemies alive after the field lets go of them, so their life and
    // parent can still be read at the end.
    std::vector<kite::RefPtr<QM_Sp>> targets, others;
    for (int i = 0; i < 5; ++i) targets.emplace_back(collide::enemy(g, 103, {300.0f + 120 * i, 450}));
    // Kinds 100 and 104, neither of them the level's target, standing lower than the targets and
    // out of the shots' way.
    for (int i = 0; i < 2; ++i) others.emplace_back(collide::enemy(g, 100 + 4 * i, {300.0f + 120 * i, 250}));
    // Only the first four targets are shot. A damage of 1000 destroys each in a single update and
    // leaves the fifth to end the level.
    for (int i = 0; i < 4; ++i) collide::shot(g, 10, targets[i]->position())->damage = 1000;
    kite::RefPtr<QM_Bullet> rocket(collide::shot(g, 500, {900, 560}));
    updates(1);
    EXPECT_EQ(g->missionProgress, 4);
    EXPECT_EQ(progressText(), "4");
    EXPECT_EQ(a->statTotalKill - kills, 4);
    EXPECT_EQ(a->lastKills, 4);
    EXPECT_EQ(heard("mon_die.wav"), 4);
    EXPECT_FALSE(a->levelCleared);

    h.advanceSeconds(0.3);  // their explosions are over
    // Without this the four earlier death sounds would hide that the fifth makes none.
    h.audio.calls.clear();
    collide::shot(g, 10, targets[4]->position())->damage = 1000;
    updates(1);
    EXPECT_TRUE(a->levelCleared);
    EXPECT_EQ(a->endTick, 0);
    EXPECT_EQ(g->missionProgress, 5);
    EXPECT_EQ(progressText(), "5");
    // Progress has reached 5 while the kill counters stay at 4: the last target advances the
    // mission only.
    EXPECT_EQ(a->statTotalKill - kills, 4);
    EXPECT_EQ(a->lastKills, 4);
    EXPECT_EQ(heard("mon_die.wav"), 0);
    for (const auto& e : others) {
        EXPECT_EQ(e->life, 0);
        EXPECT_EQ(e->parent(), nullptr);
    }
    EXPECT_EQ(targets[4]->parent(), nullptr);
    EXPECT_EQ(rocket->parent(), nullptr);
    EXPECT_TRUE(g->bulletBatch->children().empty());
    EXPECT_EQ(collide::effects(g, "efx_bomb2"), 3) << "the fifth and the two others explode";
}

// A boss that falls ends its level whatever the target; it counts as a kill unless it was the target.
TEST_F(Destruction, AFallenBossEndsTheLevel) {
    struct Case {
        // counted is 0 where the boss is the level's own target, 200 on level 10 and 201 on level
        // 20, and 1 elsewhere.
        int level, boss;
        int counted;
    } cases[] = {{10, 201, 1}, {20, 200, 1}, {1, 200, 1}, {10, 200, 0}, {20, 201, 0}};
    for (const Case& c : cases) {
        begin(c.level);
        QM_App* a = QM_App::share();
        const int kills = a->statTotalKill;
        // The kind is passed directly, so the test needs no boss on the field and no shot.
        g->addBombEfx(600, 300, c.boss);
        EXPECT_TRUE(a->bossDefeated) << c.level << " " << c.boss;
        EXPECT_TRUE(a->levelCleared) << c.level << " " << c.boss;
        EXPECT_EQ(a->endTick, 0);
        EXPECT_EQ(a->statTotalKill - kills, c.counted) << c.level << " " << c.boss;
    }
}

TEST_F(Destruction, LocksAndTheRingOfEight) {
    // Kind 123 releases only its own lock, 124 only the other, 125 leaves both and fires eight
    // bullets, and 122 serves as the control that changes nothing.
    struct Case {
        int kind;
        bool lock23After, lock24After;
        int shots;
    } cases[] = {{123, false, true, 0}, {124, true, false, 0}, {125, true, true, 8}, {122, true, true, 0}};
    for (const Case& c : cases) {
        begin(1);
        g->enemy23Lock = g->enemy24Lock = true;
        g->addBombEfx(500, 400, c.kind);
        EXPECT_EQ(g->enemy23Lock, c.lock23After) << c.kind;
        EXPECT_EQ(g->enemy24Lock, c.lock24After) << c.kind;
        ASSERT_EQ(enemyShots(), c.shots) << c.kind;
        // No time has passed since the call, so the bullets still stand at the point where the
        // enemy fell.
        for (QM_Bullet* b : field::bullets(g, 403)) EXPECT_EQ(b->position(), Vec2(500, 400));
    }
}

// The kill's explosion, turned at random; the explosion alone counts nothing and makes no sound.
TEST_F(Destruction, ExplosionsAndTheirCounts) {
    for (bool kill : {true, false}) {
        begin(1);
        // Holds the battle's own update, so that no wave or shot adds kills or sounds while the
        // explosion plays.
        g->paused = true;
        QM_App* a = QM_App::share();
        const int kills = a->statTotalKill, last = a->lastKills;
        // Below her: nothing drops.
        if (kill)
            g->addBombEfx(640, 90, 100);
        else
            g->addBombEfx_no(640, 90, 100);
        EXPECT_TRUE(collide::items(g).empty());
        EXPECT_EQ(collide::effects(g, "efx_bomb2"), 1) << kill;
        EXPECT_EQ(a->statTotalKill - kills, kill ? 1 : 0);
        EXPECT_EQ(a->lastKills - last, kill ? 1 : 0);
        EXPECT_EQ(heard("mon_die.wav"), kill ? 1 : 0);
        for (kite::Node* n : g->gameLayer->children()) {
            auto* s = dynamic_cast<kite::Sprite*>(n);
            // The prefix matches whichever frame of the animation is showing.
            if (!s || !s->resourceName().starts_with("efx_bomb2")) continue;
            EXPECT_EQ(s->position(), Vec2(640, 90));
            EXPECT_EQ(s->zOrder(), 800);
            EXPECT_FLOAT_EQ(s->scaleX(), 1);
            EXPECT_GE(s->rotation(), 0);
            EXPECT_LT(s->rotation(), 180);
        }
        h.advanceSeconds(0.33);  // four frames of 0.07 s
        EXPECT_EQ(collide::effects(g, "efx_bomb2"), 0) << "gone after its animation";
    }
}

// This blast brings its own sound and is drawn at double size, but leaves the kill total alone.
TEST_F(Destruction, TheKind108Blast) {
    begin(1);
    QM_App* a = QM_App::share();
    const int kills = a->statTotalKill;
    g->addOtherEfx(3, 640, 300);
    EXPECT_EQ(collide::effects(g, "bomb_efx1"), 1);
    EXPECT_EQ(heard("enemy_bomb.wav"), 1);
    EXPECT_EQ(a->statTotalKill, kills);
    for (kite::Node* n : g->gameLayer->children())
        if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName().starts_with("bomb_efx1")) {
            EXPECT_FLOAT_EQ(s->scaleX(), 2);
            EXPECT_EQ(s->position(), Vec2(640, 300));
        }
    h.advanceSeconds(0.3);
    EXPECT_EQ(collide::effects(g, "bomb_efx1"), 0);
}

// At a sprint's end what is on the field is destroyed: each counted, a kind-108 enemy with its blast
// alone.
TEST_F(Destruction, ASprintsEndDestroysTheField) {
    begin(10);
    QM_App* a = QM_App::share();
    a->bossSpawned = true;  // an empty boss level: nothing else comes
    const int kills = a->statTotalKill;
    // With these arguments the enemies added below outlast three updates and are destroyed in the
    // fourth, when fastMode is off again.
    g->super_move(3, 5);
    kite::RefPtr<QM_Sp> plain(collide::enemy(g, 102, {700, 500}));
    kite::RefPtr<QM_Sp> chain(collide::enemy(g, 108, {800, 500}));
    updates(3);
    EXPECT_TRUE(plain->isVisible());
    updates(1);
    EXPECT_FALSE(a->fastMode);
    EXPECT_EQ(plain->parent(), nullptr);
    EXPECT_EQ(chain->parent(), nullptr);
    // Two enemies go but the total rises by one: the kind-108 enemy leaves through its blast,
    // which counts nothing.
    EXPECT_EQ(a->statTotalKill - kills, 1);
    EXPECT_EQ(collide::effects(g, "bomb_efx1"), 1);
    EXPECT_EQ(collide::effects(g, "efx_bomb2"), 1);
}

}  // namespace
