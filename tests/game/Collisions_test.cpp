#include <algorithm>
#include <vector>

#include "engine/scene/DigitLabel.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/CollisionField.h"

namespace {

using kite::Vec2;

// Her own fire passes well below the spot where the tests put their enemies.
constexpr Vec2 kHeroAside{150, 120};
constexpr Vec2 kSpot{600, 450};

struct Collisions : BattleFixture {
    QM_Game* g = nullptr;

    void SetUp() override {
        g = startBattle(1, [](QM_App& a) { a.roleHp = 2; });
        ASSERT_NE(g, nullptr);
        hero()->setPosition(kHeroAside);
        hero()->updateSp(0);
    }
    bool heard(const char* sound) const {
        return std::count(h.audio.calls.begin(), h.audio.calls.end(),
                          kite::RecordingAudio::Call{"effect", std::string("sound/") + sound}) > 0;
    }
    bool lifeIconShown(int i) const {
        kite::Node* icon = g->childByTag(QM_Game::kLifeIconTag + i);
        return icon && icon->isVisible();
    }
};

// Every shot kind against a sturdy enemy: what one update takes from its life and whether the shot
// is used up. A shot that stays never hurts the same enemy twice.
TEST_F(Collisions, DamageTableByShotKindAndLevel) {
    struct Case {
        int kind, level;
        float dx;  // the shot's x from the enemy's
        int damage;
        bool shotStays;
    };
    std::vector<Case> cases = {
        {100, 1, -150, 50, true},
        {100, 2, -150, 100, true},
        {100, 3, -150, 150, true},
        {101, 1, -150, 20, false},
        {101, 2, -150, 40, false},
        {101, 3, -150, 60, false},
        {102, 1, 0, 100, false},
        {102, 2, 0, 200, false},
        {102, 3, 0, 300, false},
        {103, 1, 0, 0, true},
        {103, 3, 0, 0, true},
        // Only the fireball and the ice ball reach ahead with the beam box.
        {0, 1, -150, 0, true},
        {102, 1, -150, 0, true},
        {103, 1, -150, 0, true},
    };
    // The main shot of each weapon level does one more than the level.
    for (int kind = 0; kind <= 39; ++kind) cases.push_back({kind, 0, 0, kind + 1, false});
    for (const Case& c : cases) {
        SetUp();
        QM_Sp* enemy = collide::enemy(g, 120, kSpot);
        ASSERT_NE(enemy, nullptr);
        const int life = enemy->life;
        kite::RefPtr<QM_Bullet> b(collide::shot(g, c.kind, {kSpot.x + c.dx, kSpot.y}, c.level, 7));
        ASSERT_NE(b, nullptr);
        updates(1);
        EXPECT_EQ(life - enemy->life, c.damage)
            << "kind " << c.kind << " level " << c.level << " dx " << c.dx;
        EXPECT_EQ(b->isVisible(), c.shotStays) << "kind " << c.kind << " level " << c.level;
        EXPECT_EQ(b->parent() != nullptr, c.shotStays) << "a used-up shot is swept, kind " << c.kind;
        const int before = enemy->life;
        updates(1);
        EXPECT_EQ(enemy->life, before) << "kind " << c.kind << " the next update";
    }
}

// The serial belongs to the shot: a second fireball hurts the enemy the first already hurt.
TEST_F(Collisions, APiercingShotHurtsEachEnemyOnceByItsSerial) {
    QM_Sp* a = collide::enemy(g, 120, kSpot);
    QM_Sp* b = collide::enemy(g, 120, {kSpot.x + 100, kSpot.y});
    QM_Bullet* fire = collide::shot(g, 100, {kSpot.x - 150, kSpot.y}, 1, 3);
    updates(1);
    EXPECT_EQ(a->life, 350);
    EXPECT_EQ(b->life, 400);
    fire->setPosition(kSpot.x - 50, kSpot.y);  // now it overlaps both
    updates(3);
    EXPECT_EQ(a->life, 350);
    EXPECT_EQ(b->life, 350);
    collide::shot(g, 100, {kSpot.x - 50, kSpot.y}, 1, 4);
    updates(1);
    EXPECT_EQ(a->life, 300);
    EXPECT_EQ(b->life, 300);
}

TEST_F(Collisions, NoShotReachesAnEnemyAtOrBeyondTheWindowEdge) {
    for (float x : {g->winSize.width - 1, g->winSize.width}) {
        SetUp();
        QM_Sp* enemy = collide::enemy(g, 120, {x, kSpot.y});
        collide::shot(g, 102, {x, kSpot.y});
        updates(1);
        EXPECT_EQ(enemy->life, x < g->winSize.width ? 300 : 400) << x;
    }
}

// The ice ball slows every enemy flight by half, 80 % or double by its level, chills only the regular
// kinds, and only once each.
TEST_F(Collisions, IceBallSlowsTheEnemyFlightsByLevel) {
    struct Case {
        int enemyKind, level;
        float moveTime;
        bool chilled;
    } cases[] = {{100, 1, 5.25f, true},
                 {104, 2, 6.3f, true},
                 {109, 3, 7.0f, true},
                 {120, 1, 3.5f, false},
                 {200, 3, 3.5f, false}};
    for (const Case& c : cases) {
        SetUp();
        g->enemyMoveTime = 3.5f;
        QM_Sp* enemy = collide::enemy(g, c.enemyKind, kSpot);
        enemy->life = 100000;
        collide::shot(g, 101, {kSpot.x - 150, kSpot.y}, c.level);
        updates(1);
        EXPECT_FLOAT_EQ(g->enemyMoveTime, c.moveTime) << c.enemyKind << " level " << c.level;
        EXPECT_EQ(enemy->chilled, c.chilled ? 1 : 0) << c.enemyKind;
        collide::shot(g, 101, {kSpot.x - 150, kSpot.y}, c.level);
        updates(1);
        EXPECT_FLOAT_EQ(g->enemyMoveTime, c.moveTime) << "a chilled enemy is chilled once, " << c.enemyKind;
        if (!c.chilled) continue;
        // Its own flight is replaced by the slow one across the screen.
        const float x = enemy->position().x;
        h.advanceSeconds(1);
        EXPECT_NEAR(x - enemy->position().x, (g->winSize.width + 500) / c.moveTime, 10) << c.enemyKind;
    }
}

// The black hole holds a boss for good: its loop of moves and throws never comes back, not even
// through a pause; a boss left alone keeps throwing.
TEST_F(Collisions, BlackHoleStopsABossLoopForGood) {
    for (bool holeHits : {false, true}) {
        QM_Game* game = startBattle(10);
        game->lives = 1000;  // what the boss throws must not end the battle
        updates(1);          // the level's boss comes
        ASSERT_EQ(field::enemies(game, 200).size(), 1u);
        QM_Sp* boss = field::enemies(game, 200).front();
        h.advanceSeconds(2);  // on the field and into its loop
        hero()->setPosition(kHeroAside);
        if (holeHits) collide::shot(game, 103, boss->position(), 1, 5);
        updates(1);
        EXPECT_EQ(boss->held, holeHits ? 1 : 0);
        kite::Node* fog = boss->childByTag(QM_Sp::kFogTag);
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->isVisible(), holeHits);
        // Every enemy it throws is kept, so that a new one is never taken for one seen before.
        std::vector<kite::RefPtr<QM_Sp>> seen;
        auto newThrows = [&] {
            int n = 0;
            for (QM_Sp* e : field::enemies(game, 125))
                if (std::none_of(seen.begin(), seen.end(), [e](const auto& s) { return s.get() == e; })) {
                    seen.emplace_back(e);
                    ++n;
                }
            return n;
        };
        newThrows();
        for (bool paused : {false, true}) {
            if (paused) {
                game->gamePause(nullptr);
                game->gameResume();
            }
            int thrown = 0;
            for (int i = 0; i < 200; ++i) {
                // Only her main gun fires, and no drop is picked up (a sprint's end would take the
                // boss with it).
                game->dragonShotTick = 0;
                for (QM_Item* item : collide::items(game)) item->setVisible(false);
                updates(1);
                thrown += newThrows();
            }
            EXPECT_EQ(thrown > 0, !holeHits)
                << (holeHits ? "held" : "free") << (paused ? " after a pause" : "");
        }
    }
}

// A hit that leaves an enemy at exactly nothing destroys it; one point more and it flies on.
TEST_F(Collisions, AHitThatLeavesExactlyNothingKills) {
    const struct {
        int life;
        bool killed;
    } cases[] = {{7, true}, {8, false}, {6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        QM_Game* game = startBattle(1);
        hero()->setPosition(kHeroAside);
        QM_Sp* enemy = collide::enemy(game, 101, {600, 300});
        ASSERT_NE(enemy, nullptr);
        enemy->life = c.life;
        collide::shot(game, 0, enemy->position())->damage = 7;
        const int kills = app_()->statTotalKill;
        updates(1);
        EXPECT_EQ(app_()->statTotalKill - kills, c.killed ? 1 : 0);
        if (!c.killed) {
            EXPECT_TRUE(enemy->isVisible());
            EXPECT_EQ(enemy->life, 1);
        }
    }
}

// The boss bar is the battle's: it follows the boss's life under every hit, also once the black
// hole holds the boss for good (its own update then waits after any pause) and under the pause menu.
TEST_F(Collisions, TheBossBarFollowsAHeldOrFreeBossUnderEveryHit) {
    for (bool holeHits : {false, true}) {
        SCOPED_TRACE(holeHits ? "held" : "free");
        QM_Game* game = startBattle(10, [](QM_App& a) { a.fireCount = 1; });
        game->lives = 1000;  // what the boss throws must not end the battle
        updates(1);
        ASSERT_EQ(field::enemies(game, 200).size(), 1u);
        QM_Sp* boss = field::enemies(game, 200).front();
        h.advanceSeconds(2);
        hero()->setPosition(kHeroAside);
        if (holeHits) {
            collide::shot(game, 103, boss->position(), 1, 5);
            updates(1);
            ASSERT_EQ(boss->held, 1);
            game->gamePause(nullptr);
            game->gameResume();
            ASSERT_TRUE(h.director().scheduler().isTargetPaused(boss)) << "its own update waits for good";
        }
        kite::Node* fill = game->bossHpLayer->childByTag(QM_Game::kBossFillTag);
        ASSERT_NE(fill, nullptr);
        // Two updates: the hit in the first, the bar shown in the second. Her guns stay silent and
        // her shots in flight are gone, so only the hits below land.
        const auto settle = [&] {
            for (int i = 0; i < 2; ++i) {
                game->dragonShotTick = game->fireTick = 0;
                updates(1);
            }
        };
        settle();
        for (QM_Bullet* shot : bullets(0, shot_kind::kFirstEnemy - 1)) shot->setVisible(false);
        settle();
        const int full = boss->life;
        collide::shot(game, 10, boss->position())->damage = 700;
        settle();
        ASSERT_LT(boss->life, full);
        EXPECT_FLOAT_EQ(fill->scaleX(), static_cast<float>(boss->life) / 4000) << "after a shot";
        game->gameSkill(game->childByTag(QM_Game::kBombButtonTag));
        settle();
        EXPECT_FLOAT_EQ(fill->scaleX(), static_cast<float>(boss->life) / 4000) << "after the bomb";
        game->gamePause(nullptr);
        boss->life = 1000;
        h.advanceSeconds(0.1);
        EXPECT_FLOAT_EQ(fill->scaleX(), 0.25f) << "under the pause menu";
        game->gameResume();
    }
}

// A kill by the main shot or the fireball also shows the big blast of a kind-108 enemy; the ice ball
// and the electric balls take its wave without it.
TEST_F(Collisions, Kind108KillBlastByShot) {
    struct Case {
        int kind;
        float dx;
        bool blast;
    } cases[] = {{5, 0, true}, {100, -150, true}, {101, -150, false}, {102, 0, false}};
    for (const Case& c : cases) {
        SetUp();
        const int kills = QM_App::share()->statTotalKill;
        kite::RefPtr<QM_Sp> enemy = collide::enemy(g, 108, kSpot);
        enemy->life = 1;
        QM_Bullet* b = collide::shot(g, c.kind, {kSpot.x + c.dx, kSpot.y});
        b->damage = 6;
        updates(1);
        EXPECT_EQ(enemy->parent(), nullptr) << c.kind;
        EXPECT_EQ(collide::effects(g, "bomb_efx1"), c.blast ? 1 : 0) << c.kind;
        EXPECT_EQ(QM_App::share()->statTotalKill - kills, 1) << "its wave (itself) explodes once, " << c.kind;
    }
}

// A boss a bomb took below nothing is destroyed by the next damaging hit, not by the black hole.
TEST_F(Collisions, ABossBelowNothingFallsToTheNextDamagingHit) {
    for (int kind : {103, 0}) {
        SetUp();
        kite::RefPtr<QM_Sp> boss = collide::enemy(g, 200, kSpot);
        boss->life = -1000;
        collide::shot(g, kind, kSpot, 1, 9);
        updates(1);
        EXPECT_EQ(QM_App::share()->bossDefeated, kind == 0) << kind;
        EXPECT_EQ(boss->parent() == nullptr, kind == 0) << kind;
    }
}

TEST_F(Collisions, EveryHitOnAnItemBoxKnocksACoinOutWhenSheIsBelow) {
    for (float heroY : {120.0f, 460.0f}) {
        SetUp();
        hero()->setPosition(kHeroAside.x, heroY);
        QM_Sp* box = collide::enemy(g, 109, kSpot);
        for (int i = 0; i < 3; ++i) collide::shot(g, 0, kSpot)->damage = 1;
        updates(1);
        EXPECT_EQ(box->life, 97);
        const auto coins = collide::items(g, 1);
        ASSERT_EQ(coins.size(), heroY < kSpot.y ? 3u : 0u) << heroY;
        for (QM_Item* coin : coins) {
            EXPECT_EQ(coin->position(), Vec2(kSpot.x, kSpot.y + 30));
            EXPECT_EQ(coin->resourceName(), "item_coin.png");
        }
    }
}

// Half way through its 4 s flight the coin has crossed half of the window and 300 points more,
// and drifted half of its vertical drift: down for a sign draw of 0-4, up for 5-9, 50 per step.
TEST_F(Collisions, ItemBoxCoinDrift) {
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
        SetUp();
        collide::enemy(g, 109, kSpot);
        collide::shot(g, 0, kSpot)->damage = 1;
        srand48(seed);
        const long signDraw = lrand48(), sizeDraw = lrand48();
        const float drift = static_cast<float>((sizeDraw % 10) * 50 * (signDraw % 10 <= 4 ? -1 : 1));
        srand48(seed);
        updates(1);
        auto coins = collide::items(g, 1);
        ASSERT_EQ(coins.size(), 1u);
        kite::RefPtr<QM_Item> coin(coins[0]);
        hero()->setPosition(kHeroAside.x, 100);
        h.advanceSeconds(2);
        EXPECT_NEAR(coin->position().x, kSpot.x - (g->winSize.width + 300) / 2, 8) << seed;
        EXPECT_NEAR(coin->position().y, kSpot.y + 30 + drift / 2, 8) << seed;
    }
}

// ---- lives ------------------------------------------------------------------------------------

TEST_F(Collisions, TwoLivesBlinkingThenTheEnd) {
    QM_App* a = QM_App::share();
    QM_Sp* enemy = collide::enemy(g, 120, kHeroAside);
    updates(1);
    EXPECT_EQ(g->lives, 1);
    EXPECT_TRUE(a->roleInvincible);
    EXPECT_TRUE(lifeIconShown(0));
    EXPECT_FALSE(lifeIconShown(1));
    EXPECT_TRUE(enemy->isVisible()) << "a hit that hurts her leaves the enemy flying";
    EXPECT_FALSE(a->roleDead);
    updates(5);
    EXPECT_EQ(g->lives, 1) << "contacts while she blinks cost nothing";
    enemy->setPosition(kSpot);
    heroUpdates(25);  // the blink is over
    ASSERT_FALSE(a->roleInvincible);
    enemy->setPosition(kHeroAside);
    enemy->updateSp(0);
    a->soundOn = true;
    h.audio.calls.clear();
    updates(1);
    EXPECT_EQ(g->lives, 0);
    EXPECT_TRUE(a->roleDead);
    EXPECT_EQ(a->shakeTick, 0);
    EXPECT_FALSE(lifeIconShown(0));
    EXPECT_TRUE(heard("role_dead.wav"));
}

// The shield takes one hit of any kind; what touched her goes either way.
TEST_F(Collisions, TheShieldAbsorbsAContactOrARocket) {
    struct Case {
        int kind;  // 120 an enemy, 500 a rocket, 400 an enemy shot
    } cases[] = {{120}, {500}, {400}};
    for (const Case& c : cases) {
        SetUp();
        QM_App* a = QM_App::share();
        a->shieldOn = true;
        const int kills = a->statTotalKill;
        kite::RefPtr<kite::Node> thing = c.kind == 120
                                             ? static_cast<kite::Node*>(collide::enemy(g, 120, kHeroAside))
                                             : collide::shot(g, c.kind, kHeroAside);
        updates(1);
        EXPECT_FALSE(a->shieldOn) << c.kind;
        EXPECT_EQ(g->lives, 2) << c.kind;
        EXPECT_FALSE(a->roleInvincible) << c.kind;
        EXPECT_EQ(thing->parent(), nullptr) << c.kind;
        EXPECT_EQ(a->statTotalKill - kills, c.kind == 120 ? 1 : 0)
            << "the shield destroys the enemy it meets";
    }
}

// Rockets and enemy shots are used up by touching her whether or not she is hurt, and hurt her
// during a sprint too; nothing hurts her while a sprint is starting or once the fail banner shows.
TEST_F(Collisions, RocketsAndShotsAgainstHer) {
    struct Case {
        int kind;
        bool invincible, sprint, sprintStarting, failShown;
        int livesAfter;
    } cases[] = {
        {500, false, false, false, false, 1}, {400, false, false, false, false, 1},
        {404, false, false, false, false, 1}, {500, true, false, false, false, 2},
        {403, true, false, false, false, 2},  {500, false, true, false, false, 1},
        {401, false, true, false, false, 1},  {500, false, false, true, false, 2},
        {402, false, false, false, true, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        QM_App* a = QM_App::share();
        a->roleInvincible = c.invincible;
        g->sprintStarting = c.sprintStarting;
        g->failShown = c.failShown;
        if (c.sprint) g->super_move(400, 5);
        kite::RefPtr<QM_Bullet> b(collide::shot(g, c.kind, hero()->position()));
        updates(1);
        EXPECT_EQ(g->lives, c.livesAfter)
            << c.kind << " invincible " << c.invincible << " sprint " << c.sprint;
        EXPECT_EQ(b->parent(), nullptr) << c.kind;
    }
}

// The boxes: a rocket reaches 120 points behind its nose and 30 ahead; an enemy shot 30 around.
TEST_F(Collisions, RocketAndShotReach) {
    struct Case {
        int kind;
        Vec2 offset;  // from her centre
        bool hits;
    } cases[] = {
        {500, {159, 0}, true}, {500, {161, 0}, false}, {500, {-69, 0}, true}, {500, {-71, 0}, false},
        {500, {0, 84}, true},  {500, {0, 86}, false},  {400, {54, 0}, true},  {400, {56, 0}, false},
        {400, {0, -54}, true}, {400, {0, -56}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const Vec2 p = hero()->position();
        kite::RefPtr<QM_Bullet> b(collide::shot(g, c.kind, {p.x + c.offset.x, p.y + c.offset.y}));
        updates(1);
        EXPECT_EQ(g->lives, c.hits ? 1 : 2) << c.kind << " at " << c.offset.x << "," << c.offset.y;
    }
}

// The last life lost to an enemy ends that update there: the item on her is not collected. Lost to a
// rocket, the rest of the update still runs.
TEST_F(Collisions, TheLastLifeToAContactStopsTheUpdateToARocketItDoesNot) {
    for (int killer : {120, 500}) {
        SetUp();
        g->lives = 1;
        if (killer == 120)
            collide::enemy(g, 120, hero()->position());
        else
            collide::shot(g, 500, hero()->position());
        collide::item(g, 1, hero()->position());
        g->bombCooling = true;
        updates(1);
        EXPECT_TRUE(QM_App::share()->roleDead) << killer;
        EXPECT_EQ(g->battleGold, killer == 120 ? 0 : 1) << killer;
        EXPECT_EQ(g->bombCoolTick, killer == 120 ? 0 : 1) << killer;
    }
}

// Two rockets reach her in the update that takes her last life: she dies once.
TEST_F(Collisions, SheDiesOnce) {
    QM_App* a = QM_App::share();
    g->lives = 1;
    a->soundOn = true;
    h.audio.calls.clear();
    collide::shot(g, 500, hero()->position());
    collide::shot(g, 500, hero()->position());
    updates(1);
    EXPECT_TRUE(a->roleDead);
    EXPECT_EQ(g->lives, 0);
    EXPECT_EQ(std::count(h.audio.calls.begin(), h.audio.calls.end(),
                         kite::RecordingAudio::Call{"effect", "sound/yunshi_dead.wav"}),
              1);
    EXPECT_TRUE(field::bullets(g, 500).empty());
}

// In a sprint she rams what meets her ram box, and it counts; outside one her body box is narrower.
TEST_F(Collisions, SprintingSheRamsEnemies) {
    QM_App* a = QM_App::share();
    const int kills = a->statTotalKill;
    g->super_move(400, 5);
    const Vec2 p = hero()->position();
    kite::RefPtr<QM_Sp> rammed = collide::enemy(g, 100, {p.x - 120, p.y + 20});
    kite::RefPtr<QM_Sp> missed = collide::enemy(g, 100, {p.x, p.y - 120});
    rammed->stopAllActions();
    missed->stopAllActions();
    updates(1);
    EXPECT_EQ(rammed->parent(), nullptr);
    EXPECT_NE(missed->parent(), nullptr);
    EXPECT_EQ(a->statTotalKill - kills, 1);
    EXPECT_EQ(g->lives, 2);
}

}  // namespace
