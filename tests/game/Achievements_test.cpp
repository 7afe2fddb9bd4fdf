// The achievement rules: which statistic reaches which achievement, what is written, what stays.
#include <string>

#include "game/state/QM_App.h"
#include "tests/game/GameFixture.h"

namespace {

struct Achievements : GameFixture {
    void SetUp() override { start(); }

    static std::string key(int i) { return "cj_open0" + std::to_string(i); }
    // The record's statistics and achievements back to nothing, the store as a fresh save has it.
    void clearAll() {
        QM_App* a = app_();
        for (int QM_App::*stat :
             {&QM_App::statTotalMove, &QM_App::statTotalKill, &QM_App::bestMove, &QM_App::bestNum,
              &QM_App::statTotalUseItem, &QM_App::gameCount, &QM_App::statWqMaxLv})
            a->*stat = 0;
        for (int i = 0; i < QM_App::kAchievements; ++i) {
            a->achievementOpen[i] = false;
            store().setBool(key(i), false);
        }
        store().flush();
    }
};

// The rules as the game promises them: achievement, statistic, threshold.
struct Rule {
    int number;
    int QM_App::*statistic;
    int threshold;
};
constexpr Rule AT_LEAST[] = {
    {0, &QM_App::statTotalMove, 5000},    {1, &QM_App::statTotalMove, 10000},
    {2, &QM_App::statTotalMove, 20000},   {3, &QM_App::statTotalMove, 50000},
    {4, &QM_App::statTotalMove, 100000},  {5, &QM_App::statTotalMove, 200000},
    {6, &QM_App::statTotalMove, 500000},  {7, &QM_App::statTotalKill, 50},
    {8, &QM_App::statTotalKill, 100},     {9, &QM_App::statTotalKill, 200},
    {10, &QM_App::statTotalKill, 300},    {11, &QM_App::statTotalKill, 400},
    {12, &QM_App::statTotalKill, 500},    {13, &QM_App::statTotalKill, 1000},
    {14, &QM_App::bestMove, 3000},        {15, &QM_App::bestMove, 5000},
    {16, &QM_App::bestMove, 10000},       {17, &QM_App::bestMove, 20000},
    {18, &QM_App::bestMove, 30000},       {19, &QM_App::bestNum, 1000},
    {20, &QM_App::bestNum, 3000},         {21, &QM_App::bestNum, 5000},
    {22, &QM_App::bestNum, 10000},        {23, &QM_App::bestNum, 20000},
    {24, &QM_App::statTotalUseItem, 10},  {25, &QM_App::statTotalUseItem, 20},
    {26, &QM_App::statTotalUseItem, 50},  {27, &QM_App::statTotalUseItem, 70},
    {28, &QM_App::statTotalUseItem, 100}, {29, &QM_App::gameCount, 10},
    {30, &QM_App::gameCount, 20},         {31, &QM_App::gameCount, 50},
    {32, &QM_App::gameCount, 100},        {33, &QM_App::gameCount, 200},
};

// One below its threshold an achievement is not reached, at it it is, and nothing else comes with it
// that the same value would not reach.
TEST_F(Achievements, EachIsReachedAtItsThresholdAndNotOneBelow) {
    QM_App* a = app_();
    for (const Rule& r : AT_LEAST) {
        SCOPED_TRACE("achievement " + std::to_string(r.number));
        clearAll();
        a->*r.statistic = r.threshold - 1;
        a->dealCj();
        EXPECT_FALSE(a->achievementOpen[r.number]);
        a->*r.statistic = r.threshold;
        a->dealCj();
        EXPECT_TRUE(a->achievementOpen[r.number]);
        EXPECT_TRUE(store().getBool(key(r.number)));
        for (const Rule& other : AT_LEAST) {
            const bool expected = other.statistic == r.statistic && other.threshold <= r.threshold;
            EXPECT_EQ(a->achievementOpen[other.number], expected) << "achievement " << other.number;
        }
    }
}

TEST_F(Achievements, WeaponStagesAreReachedOnlyByTheExactValue) {
    const struct {
        int value;
        bool open34, open35, open36;
    } cases[] = {{0, false, false, false}, {1, true, false, false},  {2, false, true, false},
                 {3, false, false, true},  {4, false, false, false}, {-1, false, false, false}};
    QM_App* a = app_();
    for (const auto& c : cases) {
        SCOPED_TRACE("statWqMaxLv " + std::to_string(c.value));
        clearAll();
        a->statWqMaxLv = c.value;
        a->dealCj();
        EXPECT_EQ(a->achievementOpen[34], c.open34);
        EXPECT_EQ(a->achievementOpen[35], c.open35);
        EXPECT_EQ(a->achievementOpen[36], c.open36);
        EXPECT_EQ(a->checkCjNum(0), c.open34 + c.open35 + c.open36);
    }
}

// A battle that takes the kills from 40 to 250 reaches three at once; the store hears of those three
// and of no achievement reached before.
TEST_F(Achievements, OneEvaluationWritesOnlyWhatItReached) {
    QM_App* a = app_();
    clearAll();
    a->statTotalKill = 40;
    a->dealCj();
    EXPECT_EQ(a->checkCjNum(0), 0);
    // Reached earlier, but the store does not say so: a second write would show.
    a->achievementOpen[0] = true;
    a->statTotalMove = 5000;
    a->statTotalKill = 250;
    a->dealCj();
    for (int i = 0; i < QM_App::kAchievements; ++i) {
        const bool written = i == 7 || i == 8 || i == 9;
        EXPECT_EQ(store().getBool(key(i)), written) << key(i);
    }
    EXPECT_EQ(a->checkCjNum(0), 4);
}

TEST_F(Achievements, ReachedOnesStayWhenTheStatisticFalls) {
    QM_App* a = app_();
    clearAll();
    a->gameCount = 20;
    a->statWqMaxLv = 2;
    a->dealCj();
    a->gameCount = 0;
    a->statWqMaxLv = 3;
    a->dealCj();
    for (int i : {29, 30, 35, 36}) EXPECT_TRUE(a->achievementOpen[i]) << i;
    EXPECT_EQ(a->checkCjNum(0), 4);
    EXPECT_EQ(a->checkCjNum(1), 0) << "only flag 0 counts";
}

}  // namespace
