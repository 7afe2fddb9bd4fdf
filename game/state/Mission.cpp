/*
 * Copies one level's target into the shared record and clears the boss state, then marks a boss
 * level when the target kind is 100 or more.
 */
#include "game/state/Mission.h"

#include "engine/base/Log.h"
#include "game/state/QM_App.h"

bool setMission(QM_App& app, int levelIndex) {
    if (levelIndex < 0 || levelIndex >= kCampaignLevels) {
        kite::log("mission: no level %d", levelIndex);
        return false;
    }
    const LevelTarget& target = LEVEL_TARGETS[levelIndex];
    app.levelIndex = levelIndex;
    app.targetKind = target.targetKind;
    app.targetCount = target.targetCount;
    app.bossLevel = false;
    app.bossIndex = 0;
    app.bossDefeated = false;
    app.bossSpawned = false;
    // Level 19 has kind 101, so bossIndex becomes 1.
    if (app.targetKind > 99) {
        app.bossLevel = true;
        app.bossIndex = app.targetKind - 100;
    }
    return true;
}
