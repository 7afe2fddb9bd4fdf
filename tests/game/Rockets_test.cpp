// The rockets: single ones at her height while the distance is short, volleys of three after.
#include <algorithm>
#include <set>

#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"

namespace {

struct Rockets : BattleFixture {
    // Updates with the field kept clear of enemies, so nothing but the rockets happens; returns
    // the rockets fired, by height.
    std::multiset<float> quietUpdates(int n) {
        std::multiset<float> fired;
        for (int i = 0; i < n; ++i) {
            for (QM_Sp* enemy : field::enemies(game())) enemy->setVisible(false);
            const auto before = field::bullets(game(), 500);
            updates(1);
            for (QM_Bullet* rocket : field::bullets(game(), 500))
                if (std::find(before.begin(), before.end(), rocket) == before.end())
                    fired.insert(rocket->position().y);
        }
        return fired;
    }
    // A battle on level 1 in which the rockets that reach her cannot end it.
    QM_Game* calmBattle() {
        QM_Game* g = startBattle(1);
        if (g) g->lives = 50;
        return g;
    }
    // The distance stays where it is during the next update.
    void holdDistance(int d) {
        game()->moveDistance = d;
        game()->moveTick = 0;
    }
};

TEST_F(Rockets, ASingleRocketEvery201UpdatesAtHerHeight) {
    QM_Game* g = calmBattle();
    hero()->setPosition(200, 123);
    EXPECT_TRUE(quietUpdates(200).empty());
    auto fired = quietUpdates(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(*fired.begin(), 123);
    QM_Bullet* rocket = field::bullets(g, 500).back();
    EXPECT_GT(rocket->position().x, g->winSize.width);
    EXPECT_LE(rocket->position().x, g->winSize.width + 200);
    hero()->setPosition(200, 400);
    EXPECT_TRUE(quietUpdates(200).empty());
    fired = quietUpdates(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(*fired.begin(), 400);
}

TEST_F(Rockets, SingleRocketsComeAtDistance2000AndStopAt2001) {
    const struct {
        int distance;
        size_t rockets;
    } cases[] = {{2000, 1}, {2001, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        QM_Game* g = calmBattle();
        g->rocketTick = 200;
        holdDistance(c.distance);
        EXPECT_EQ(quietUpdates(1).size(), c.rockets);
    }
}

// Past 2000 three of the four rows get a rocket, the first volley 101 updates on, then every 801.
TEST_F(Rockets, VolleysOfThreeRowsOfFourPastDistance2000) {
    srand48(11);
    QM_Game* g = calmBattle();
    const int h = static_cast<int>(g->winSize.height);
    const std::set<float> rows{static_cast<float>((h - 40) / 8 + 20), static_cast<float>((h - 40) * 3 / 8),
                               static_cast<float>((h - 40) * 5 / 8), static_cast<float>((h - 40) * 7 / 8)};
    holdDistance(2001);
    g->rocketTick = 150;
    EXPECT_TRUE(quietUpdates(100).empty());
    std::set<float> seen;
    for (int volley = 0; volley < 4; ++volley) {
        SCOPED_TRACE(volley);
        const auto fired = quietUpdates(1);
        ASSERT_EQ(fired.size(), 3u);
        const std::set<float> heights(fired.begin(), fired.end());
        EXPECT_EQ(heights.size(), 3u) << "three different rows";
        for (float y : heights) EXPECT_EQ(rows.count(y), 1u) << y;
        seen.insert(heights.begin(), heights.end());
        EXPECT_EQ(g->rocketTick, 0);
        EXPECT_TRUE(quietUpdates(800).empty());
    }
    EXPECT_EQ(seen, rows) << "the free row changes from volley to volley";
}

TEST_F(Rockets, NoRocketsDuringASprint) {
    QM_Game* g = calmBattle();
    app_()->fastMode = true;
    app_()->fastLength = 100;
    g->rocketTick = 200;
    EXPECT_TRUE(quietUpdates(1).empty());
    EXPECT_EQ(g->rocketTick, 200);
}

}  // namespace
