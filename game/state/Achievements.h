#pragma once
// The 37 achievements: each is reached when one statistic of the record reaches its threshold, and
// pays its gold when claimed.
#include <array>

#include "game/state/Economy.h"
#include "game/state/QM_App.h"

static_assert(CJ_JL_GOLD.size() == QM_App::kAchievements, "one reward for every achievement");

namespace achievements {

// A run of achievements tied to one statistic, numbered on from `first` with its thresholds.
struct Group {
    int QM_App::*statistic;
    int first;
    int count;
    std::array<int, 7> thresholds;
    bool exact;  // reached on equality only, not from the threshold up
};

constexpr std::array<Group, 7> achievementThresholds{{
    {&QM_App::statTotalMove, 0, 7, {5000, 10000, 20000, 50000, 100000, 200000, 500000}, false},
    {&QM_App::statTotalKill, 7, 7, {50, 100, 200, 300, 400, 500, 1000}, false},
    {&QM_App::bestMove, 14, 5, {3000, 5000, 10000, 20000, 30000}, false},
    {&QM_App::bestNum, 19, 5, {1000, 3000, 5000, 10000, 20000}, false},
    {&QM_App::statTotalUseItem, 24, 5, {10, 20, 50, 70, 100}, false},
    {&QM_App::gameCount, 29, 5, {10, 20, 50, 100, 200}, false},
    // A value that jumps past a stage reaches only the stage it lands on.
    {&QM_App::statWqMaxLv, 34, 3, {1, 2, 3}, true},
}};

namespace checks {
// The groups number the achievements 0-36 in order, each once.
constexpr bool groupsCoverEveryAchievement() {
    int next = 0;
    for (const Group& g : achievementThresholds) {
        if (g.first != next) return false;
        next += g.count;
    }
    return next == QM_App::kAchievements;
}
}  // namespace checks
static_assert(checks::groupsCoverEveryAchievement(),
              "achievementThresholds must number every achievement once, in order");

// The first achievement reached whose reward waits to be claimed, or -1 when there is none.
int firstClaimable(const QM_App& app);

}  // namespace achievements
