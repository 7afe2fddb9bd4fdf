// The bot's choices on small fields made by hand: what it flies away from, what it lines up
// with, when it bombs, and that its whims replay with its seed.
#include "hosts/desktop/drive/Bot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace host {
namespace {

using kite::Rect;
using kite::Vec2;

constexpr Rect kBounds{100, 100, 767, 440};

BotField fieldWithHeroAt(Vec2 hero) {
    BotField f;
    f.hero = hero;
    f.bounds = kBounds;
    f.windowWidth = 1067;
    f.firepower = 8;
    return f;
}

// A shot's, a rocket's and an enemy body's keep-out, as the battle reader makes them.
BotField::Danger shotAt(Vec2 p, Vec2 v) {
    return {{p.x - 55, p.y - 55, 110, 110}, v};
}
BotField::Danger rocketAt(Vec2 p, Vec2 v) {
    return {{p.x - 200, p.y - 125, 310, 250}, v, {}, 0, true};
}
BotField::Danger bodyAt(Vec2 p, Vec2 v, int life) {
    const Rect hit{p.x - 40, p.y - 40, 80, 80};
    return {{hit.minX() - 25, hit.minY() - 50, 130, 180}, v, hit, life};
}

bool inBounds(Vec2 p) {
    return p.x >= kBounds.minX() && p.x <= kBounds.maxX() && p.y >= kBounds.minY() && p.y <= kBounds.maxY();
}

TEST(Bot, FliesClearOfWhatWouldHitHer) {
    const Vec2 hero{300, 320};
    const struct {
        const char* what;
        std::vector<BotField::Danger> dangers;
    } cases[] = {
        {"a shot on her row", {shotAt({600, 320}, {-500, 0})}},
        {"a shot falling on her", {shotAt({300, 520}, {0, -300})}},
        {"a rocket on her row", {rocketAt({900, 320}, {-900, 0})}},
        {"an enemy she cannot shoot down", {bodyAt({560, 320}, {-320, 0}, 5000)}},
        {"an enemy close by, closing in", {bodyAt({420, 320}, {-150, 0}, 5000)}},
        {"shots above and on her row",
         {shotAt({600, 320}, {-500, 0}), shotAt({600, 420}, {-500, 0}), shotAt({600, 220}, {-500, 0})}},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt(hero);
        f.dangers = c.dangers;
        ASSERT_GT(Bot::danger(f, hero), 0.25f) << c.what << ": staying put must be a hit";
        Bot bot(1);
        const BotMove move = bot.decide(f);
        EXPECT_EQ(Bot::danger(f, move.goal), 0) << c.what << ": to " << move.goal.x << "," << move.goal.y;
        EXPECT_TRUE(inBounds(move.goal)) << c.what;
    }
}

// The way there counts, not only the place: a shot between her and a safe place bars it.
TEST(Bot, AWayThroughAShotIsAHit) {
    BotField f = fieldWithHeroAt({300, 120});
    f.dangers = {shotAt({300, 320}, {0, 0})};
    EXPECT_EQ(Bot::danger(f, {300, 120}), 0);
    EXPECT_GT(Bot::danger(f, {300, 520}), 0.5f);
    EXPECT_EQ(Bot::danger(f, {500, 120}), 0);
}

// An enemy on her gun's row that her guns bring down before it reaches her, trusted with half their
// firepower, is no danger; one too tough for them, or one off her row, is.
TEST(Bot, CountsOnShootingDownAWeakEnemyOnHerRow) {
    const Vec2 hero{200, 290};  // her gun fires at 320
    const struct {
        const char* what;
        Vec2 enemy;
        int life;
        float firepower;
        bool danger;
    } cases[] = {
        {"weak, on her row", {600, 320}, 2, 8, false},
        {"tough, on her row", {600, 320}, 400, 8, true},
        {"weak, but no guns", {600, 320}, 4, 0, true},
        {"weak, its body on her but its box above her gun", {600, 370}, 4, 8, true},
        {"weak, still off screen", {1900, 320}, 2, 8, false},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt(hero);
        f.firepower = c.firepower;
        f.dangers = {bodyAt(c.enemy, {-400, 0}, c.life)};
        if (c.enemy.x > 1067) f.dangers[0].velocity = {-1500, 0};
        EXPECT_EQ(Bot::danger(f, hero) > 0, c.danger) << c.what;
    }
}

// Her shots meet the nearest enemy on her row first: one behind another waits its turn, and what
// is level with her or grazes the edge of her gun's row is never counted as shot down.
TEST(Bot, CountsOnlyTheShotsThatReachAnEnemy) {
    const Vec2 hero{200, 290};  // her gun fires at 320
    // The tough ones hang where they cannot reach her within the look ahead: only the weak one
    // can hurt her, and only when her shots do not bring it down first.
    const struct {
        const char* what;
        std::vector<BotField::Danger> dangers;
        bool danger;
    } cases[] = {
        {"weak and alone on her row", {bodyAt({700, 320}, {-600, 0}, 2)}, false},
        {"weak, behind a tough one on her row",
         {bodyAt({700, 320}, {-600, 0}, 2), bodyAt({640, 320}, {}, 400)},
         true},
        {"weak, in front of a tough one",
         {bodyAt({700, 320}, {-600, 0}, 2), bodyAt({1000, 320}, {}, 400)},
         false},
        {"weak, but level with her", {bodyAt({230, 320}, {-400, 0}, 2)}, true},
        {"weak, her gun at the edge of its box", {bodyAt({600, 358}, {-400, 0}, 2)}, true},
        {"weak, her gun just inside its box", {bodyAt({600, 350}, {-400, 0}, 2)}, false},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt(hero);
        f.dangers = c.dangers;
        EXPECT_EQ(Bot::danger(f, hero) > 0, c.danger) << c.what;
    }
}

// Already inside an enemy's berth, she takes the way out rather than the way through it: where
// she is now counts for no way more than another.
TEST(Bot, LeavesABerthSheIsAlreadyIn) {
    const Vec2 hero{300, 300};
    BotField f = fieldWithHeroAt(hero);
    f.firepower = 0;
    // An enemy just behind her, flying away to the left.
    f.dangers = {bodyAt({230, 300}, {-320, 0}, 50)};
    EXPECT_EQ(Bot::danger(f, {400, 300}), 0) << "ahead, away from it";
    EXPECT_GT(Bot::danger(f, {200, 300}), 0.5) << "back into it";
}

TEST(Bot, ARouteTurnsOnceAtItsTime) {
    const Vec2 from{100, 100};
    const struct {
        const char* what;
        BotRoute route;
        float t;
        Vec2 at;
        float arrival;
    } cases[] = {
        {"straight, on the way", BotRoute({1200, 100}), 0.5f, {650, 100}, 1},
        {"straight, arrived", BotRoute({320, 100}), 0.5f, {320, 100}, 0.2f},
        {"turning on the way", BotRoute({1200, 100}, 0.2f, {320, 430}), 0.5f, {320, 430}, 0.5f},
        {"turning on the way, not yet", BotRoute({1200, 100}, 0.2f, {320, 430}), 0.1f, {210, 100}, 0.5f},
        {"arrived before the turn, waiting", BotRoute({210, 100}, 0.5f, {210, 320}), 0.4f, {210, 100}, 0.7f},
        {"arrived before the turn, turned", BotRoute({210, 100}, 0.5f, {210, 320}), 0.6f, {210, 210}, 0.7f},
    };
    for (const auto& c : cases) {
        const Vec2 at = c.route.at(from, c.t);
        EXPECT_NEAR(at.x, c.at.x, 0.5f) << c.what;
        EXPECT_NEAR(at.y, c.at.y, 0.5f) << c.what;
        EXPECT_NEAR(c.route.arrival(from), c.arrival, 0.001f) << c.what;
    }
}

// A rocket keeps its course, so it is seen coming from further off than a shot or an enemy, whose
// course is only guessed.
TEST(Bot, WatchesARocketFurtherAhead) {
    const Vec2 hero{200, 320};
    const struct {
        const char* what;
        float x;
        bool steady;
        bool danger;
    } cases[] = {
        {"a rocket two seconds off", 1100, true, true},
        {"a shot as far off", 1100, false, false},
        {"a rocket three seconds off", 1550, true, false},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt(hero);
        f.dangers = {rocketAt({c.x, 320}, {-417, 0})};
        f.dangers[0].steady = c.steady;
        EXPECT_EQ(Bot::danger(f, hero) > 0, c.danger) << c.what;
    }
}

// Out of a shot's row now and back before the rockets above and below her come: no straight way
// is safe, one with a turn is.
TEST(Bot, TurnsOnTheWayWhenNoStraightWayIsSafe) {
    const Vec2 hero{300, 320};
    BotField f = fieldWithHeroAt(hero);
    f.dangers = {shotAt({450, 320}, {-600, 0}), rocketAt({1300, 120}, {-900, 0}),
                 rocketAt({1300, 520}, {-900, 0})};
    for (float x = kBounds.minX(); x <= kBounds.maxX(); x += 10)
        for (float y = kBounds.minY(); y <= kBounds.maxY(); y += 5)
            ASSERT_GT(Bot::danger(f, {x, y}), 0.1f) << "straight to " << x << "," << y;
    const BotMove move = Bot(4).decide(f);
    // At most a close pass, no hit.
    EXPECT_LT(move.harm, 0.1f) << "to " << move.goal.x << "," << move.goal.y;
    EXPECT_TRUE(inBounds(move.goal));
    EXPECT_FALSE(move.bomb);
}

TEST(Bot, LinesUpWithTheEnemyAheadOrAnItem) {
    const struct {
        const char* what;
        std::vector<BotField::Enemy> enemies;
        std::vector<BotField::Item> items;
        float wantedY;  // where her centre should go
    } cases[] = {
        {"one enemy ahead", {{{800, 450}, {-300, 0}, 40, false}}, {}, 450 - Bot::kGunHeight},
        {"the mission's enemy before a nearer other",
         {{{500, 200}, {-300, 0}, 40, false}, {{700, 450}, {-300, 0}, 40, true}},
         {},
         450 - Bot::kGunHeight},
        {"the weak one of a wave",
         {{{900, 200}, {-300, 0}, 400, false}, {{900, 420}, {-300, 0}, 5, false}},
         {},
         420 - Bot::kGunHeight},
        {"an item coming her way", {}, {{{700, 180}, {-470, 0}}}, 180},
        {"the one ahead, not one she has passed",
         {{{120, 500}, {-300, 0}, 5, true}, {{800, 200}, {-300, 0}, 40, false}},
         {},
         200 - Bot::kGunHeight},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt({250, 320});
        f.enemies = c.enemies;
        f.items = c.items;
        Bot bot(3);
        const BotMove move = bot.decide(f);
        EXPECT_NEAR(move.goal.y, c.wantedY, 25) << c.what;
        EXPECT_FALSE(move.bomb) << c.what;
    }
}

TEST(Bot, BombsOnlyACrowdedFieldWithABombToHand) {
    auto crowd = [](int n) {
        std::vector<BotField::Danger> d;
        for (int i = 0; i < n; ++i) d.push_back(shotAt({1000.f - 20 * i, 600.f}, {0, 0}));
        return d;
    };
    // Walls of shots closing in from both sides, with no gap: no way is safe.
    std::vector<BotField::Danger> cornered;
    for (float y = 100; y <= 540; y += 80) {
        cornered.push_back(shotAt({150, y}, {200, 0}));
        cornered.push_back(shotAt({450, y}, {-200, 0}));
    }
    const struct {
        const char* what;
        std::vector<BotField::Danger> dangers;
        int bombs;
        bool ready;
        bool bomb;
    } cases[] = {
        {"crowded", crowd(20), 2, true, true},
        {"crowded, no bomb left", crowd(20), 0, true, false},
        {"crowded, the button cooling down", crowd(20), 3, false, false},
        {"a few shots", crowd(5), 2, true, false},
        {"shots off the screen do not crowd it",
         [&] {
             auto d = crowd(20);
             for (auto& s : d) s.keepOut.origin.x += 2000;
             return d;
         }(),
         2, true, false},
        {"cornered", cornered, 1, true, true},
        {"cornered, no bomb left", cornered, 0, true, false},
    };
    for (const auto& c : cases) {
        BotField f = fieldWithHeroAt({300, 320});
        f.dangers = c.dangers;
        f.bombs = c.bombs;
        f.bombReady = c.ready;
        EXPECT_EQ(Bot(9).decide(f).bomb, c.bomb) << c.what;
    }
}

// Fields the bot might meet, with things scattered by a generator of the test's own.
std::vector<BotField> scatteredFields(int count) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(0, 1300), y(0, 640), v(-600, 200);
    std::vector<BotField> fields;
    for (int i = 0; i < count; ++i) {
        BotField f = fieldWithHeroAt({std::uniform_real_distribution<float>(100, 867)(random),
                                      std::uniform_real_distribution<float>(100, 540)(random)});
        for (int k = 0; k < 6; ++k)
            f.dangers.push_back(shotAt({x(random), y(random)}, {v(random), v(random) / 4}));
        f.enemies.push_back({{x(random), y(random)}, {-300, 0}, 30, i % 3 == 0});
        fields.push_back(f);
    }
    return fields;
}

TEST(Bot, ItsChoicesReplayWithItsSeedAndStayInHerBounds) {
    const std::vector<BotField> fields = scatteredFields(200);
    auto play = [&](uint32_t seed) {
        Bot bot(seed);
        std::vector<Vec2> goals;
        for (const BotField& f : fields) goals.push_back(bot.decide(f).goal);
        return goals;
    };
    const std::vector<Vec2> first = play(7), again = play(7), other = play(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    for (Vec2 g : first) EXPECT_TRUE(inBounds(g)) << g.x << "," << g.y;
}

}  // namespace
}  // namespace host
