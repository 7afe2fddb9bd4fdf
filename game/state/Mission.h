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

// How a battle is entered once the record holds its mission.
enum class BattleWay {
    levelMap,  // the briefing's Start: the flow's half-second cross-fade, taken from the level map only
    atOnce,    // a battle asked for by its level (a host's flag, a test): no fade, from any screen
};
// What the battle does with the tutorial's battle pages (the first two, which freeze it).
enum class TutorialPages {
    asSaved,  // shown while the record's step is on them: a fresh install's first battle waits
    passed,   // passed over for this run, so the battle flies at once; the store keeps its own step
};

// The one way into a battle for the mission setMission wrote: the tutorial's battle pages as asked,
// then the battle's scene (whose set-up starts the record's battle block afresh) in place of the
// running one. False when the battle is not entered (refused or not made, logged; the running
// screen and the record stay as they were).
bool enterBattle(QM_App& app, BattleWay way, TutorialPages pages = TutorialPages::asSaved);
