// The end of a battle, won or lost: the battle is credited to the record and saved, a victory opens
// the next level, and the result screen takes over.
#include "engine/base/Log.h"
#include "game/app/ScreenFlow.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Fj.h"
#include "game/state/Balances.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

namespace {

// The boss levels' first victory rewards: a start sprint, a start shield and a pet.
constexpr int kLeftPetLevel = 9, kRightPetLevel = 19;

void firstBossVictory(QM_App& app) {
    const bool left = app.levelIndex == kLeftPetLevel, right = app.levelIndex == kRightPetLevel;
    if (!left && !right) return;
    app.ccCount += 1;
    app.saveField(saved::Field::ccCount);
    app.hdCount += 1;
    app.saveField(saved::Field::hdCount);
    (left ? app.leftPetHave : app.rightPetHave) = true;
    app.saveSelPet();
}

// A victory in a level past the map (there is no next one to open) changes no level.
void unlockAfterVictory(QM_App& app) {
    const int level = app.levelIndex;
    if (battle_rules::refuseOutside(level, 0, QM_App::kLevels - 2, "unlockAfterVictory")) return;
    const bool first = !app.levelComplete[level];
    app.levelComplete[level] = true;
    app.levelOpen[level + 1] = true;
    app.saveField(saved::Field::levelComplete, level);
    app.saveField(saved::Field::levelOpen, level + 1);
    if (first) firstBossVictory(app);
}

}  // namespace

// Every write of the end is one transaction: a process killed while it is written keeps all of the
// battle's result or none of it. The result screen is built inside it, so the achievements it records
// for the totals just credited join the same transaction.
void QM_Game::gameOver_new(bool win) {
    {
        QM_App::SaveBatch batch;
        resumeGame();
        app.roleDead = false;
        app.saveField(saved::Field::teach0Complete);
        // A start sprint spent in this battle is saved only now, so leaving by the pause menu keeps it.
        app.saveField(saved::Field::ccCount);
        app.saveInfoData(10);
        app.saveInfoData(17);
        if (app.roleSprite) app.roleSprite->setVisible(false);
        gameEnded = true;

        app.gameCount += 1;
        app.saveInfoData(4);
        app.saveInfoData(14);
        app.saveInfoData(7);

        app.lastMove = moveDistance;
        app.statTotalMove += app.lastMove;
        app.saveInfoData(13);
        if (app.lastMove > app.bestMove) {
            app.bestMove = app.lastMove;
            app.saveInfoData(1);
        }
        if (app.lastKills > app.bestNum) {
            app.bestNum = app.lastKills;
            app.saveInfoData(2);
        }
        app.lastGold = battleGold;
        if (app.lastGold > app.bestGold) {
            app.bestGold = app.lastGold;
            app.saveInfoData(3);
        }
        // The coins count whether the battle was won or lost.
        app.gold = credited(app.gold, battleGold);
        app.saveInfoData(6);

        app.lastPetExp = app.lastKills / 10;
        kite::log("game_pet_get_exp = %d", app.lastPetExp);

        if (win) unlockAfterVictory(app);
        flow::follow(flow::Trigger::gameOver_new);
    }
}
