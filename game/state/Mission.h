#pragma once
#include <array>

class QM_App;

// What each level asks for: destroy targetCount enemies of kind targetKind + 100, or, for kinds
// 100 and 101, the boss.
struct LevelTarget {
    int targetKind;
    int targetCount;
};
constexpr int kCampaignLevels = 20;
constexpr std::array<LevelTarget, kCampaignLevels> LEVEL_TARGETS{{
    {0, 15}, {0, 25}, {1, 15}, {2, 15}, {8, 5},  {3, 15}, {20, 5},  {9, 5},  {24, 2}, {100, 1},
    {4, 15}, {21, 8}, {5, 15}, {6, 20}, {22, 8}, {7, 25}, {23, 10}, {7, 40}, {24, 6}, {101, 1},
}};

// Writes the mission of level levelIndex (0-19) into the record, as touching the level on the map
// does: the level, its target, and the boss flags. False (nothing written) for a level out of range.
bool setMission(QM_App& app, int levelIndex);
