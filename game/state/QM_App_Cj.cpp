// The achievement rules, evaluated after every battle.
#include <array>

#include "game/state/Achievements.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

// Only achievements reached by this evaluation are written; those reached before stay as they are.
void QM_App::dealCj() {
    // Marks what this pass opens. achievementOpen alone could not tell those from the ones opened
    // earlier.
    std::array<bool, kAchievements> reached{};
    for (const achievements::Group& group : achievements::achievementThresholds) {
        const int value = this->*group.statistic;
        for (int k = 0; k < group.count; ++k) {
            const int i = group.first + k;
            const int threshold = group.thresholds[k];
            // With statTotalKill at 250, thresholds 50, 100 and 200 open achievements 7, 8 and 9,
            // and 300 does not. In the exact group a statWqMaxLv of 3 opens only 36.
            if (achievementOpen[i] || !(group.exact ? value == threshold : value >= threshold)) continue;
            achievementOpen[i] = true;
            reached[i] = true;
        }
    }
    // Holds the writes below for one transaction, so achievements earned together are saved
    // together.
    SaveBatch batch;
    for (int i = 0; i < kAchievements; ++i)
        if (reached[i]) saveField(saved::Field::achievementOpen, i);
}

int QM_App::checkCjNum(int flag) {
    if (flag != 0) return 0;
    int reached = 0;
    for (bool open : achievementOpen) reached += open;
    return reached;
}

// The lowest number wins, so rewards come up in table order whatever order they were reached in.
int achievements::firstClaimable(const QM_App& app) {
    for (int i = 0; i < QM_App::kAchievements; ++i)
        if (app.achievementOpen[i] && !app.achievementTaken[i]) return i;
    return -1;
}
