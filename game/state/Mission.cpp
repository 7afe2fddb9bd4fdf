#include "game/state/Mission.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Teach.h"
#include "game/state/QM_App.h"

bool setMission(QM_App& app, int levelIndex) {
    if (levelIndex < 0 || levelIndex >= kCampaignLevels) {
        kite::warn("mission: no level %d", levelIndex);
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
    if (app.targetKind > 99) {
        app.bossLevel = true;
        app.bossIndex = app.targetKind - 100;
    }
    return true;
}

bool enterBattle(QM_App& app, BattleWay way, TutorialPages pages) {
    // A refused Start leaves the record as it was.
    if (way == BattleWay::levelMap && !flow::mayFollow(flow::Trigger::gkPress_game)) return false;
    if (pages == TutorialPages::passed && app.teachIndex < QM_Teach::kFirstResultPage)
        app.teachIndex = QM_Teach::kFirstResultPage;
    // Making the scene runs the battle's set-up, which starts the record's battle block afresh
    // (resetBattle) and reads the mission.
    if (way == BattleWay::levelMap) return flow::follow(flow::Trigger::gkPress_game);
    kite::Scene* scene = flow::makeScene(flow::Screen::Game);
    if (!scene) return false;
    kite::Director::shared().replace(scene, 0);
    return true;
}
