// Freezing the battle: the pause menu, the tutorial and the heroine's death all stop it here.
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/SpriteGroup.h"
#include "game/app/ScreenFlow.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

namespace {

void pauseChildren(kite::Node* parent) {
    if (!parent) return;
    for (kite::Node* child : parent->children()) child->pauseSchedulerAndActions();
}

void resumeChildren(kite::Node* parent) {
    if (!parent) return;
    for (kite::Node* child : parent->children()) child->resumeSchedulerAndActions();
}

}  // namespace

void QM_Game::gamePause(kite::Node*) {
    if (gameEnded || paused || app.levelCleared) return;
    kite::log("gamePause");
    paused = true;
    pauseLayer->setVisible(true);
    pauseGame();
}

// Back from the background: the player was away, so a running battle waits in its pause menu
// rather than letting anything hit her the moment she returns.
void QM_Game::comeToForeground() {
    gamePause(nullptr);
}

void QM_Game::pauseStateFuc(kite::Node* sender) {
    if (!sender) return;
    if (sender->tag() == kResumeButtonTag) {
        gameResume();
    } else if (sender->tag() == kLeaveButtonTag) {
        // The battle is abandoned: nothing is credited or saved, and the record forgets what it counted
        // (a start sprint spent in it is the player's again).
        app.reloadFields(saved::BATTLE_TALLY);
        flow::follow(flow::Trigger::pauseStateFuc);
    }
}

void QM_Game::gameResume() {
    paused = false;
    pauseLayer->setVisible(false);
    resumeGame();
}

// The heroine and the map are left alone: their own updates test the flags.
void QM_Game::pauseGame() {
    if (app.roleDead && app.roleSprite)
        if (kite::Node* dead = app.roleSprite->childByTag(QM_Fj::kDeadTag)) dead->setVisible(true);
    pauseChildren(bulletBatch);
    pauseChildren(enemyLayer);
    pauseChildren(itemLayer);
    if (leftPet) leftPet->pauseSchedulerAndActions();
    if (rightPet) rightPet->pauseSchedulerAndActions();
}

// An enemy held by the black hole stays where it is.
void QM_Game::resumeGame() {
    if (QM_Fj* hero = app.roleSprite)
        if (kite::Node* dead = hero->childByTag(QM_Fj::kDeadTag)) dead->setVisible(false);
    resumeChildren(bulletBatch);
    if (enemyLayer)
        for (kite::Node* child : enemyLayer->children()) {
            auto* enemy = dynamic_cast<QM_Sp*>(child);
            if (enemy && enemy->held) continue;
            child->resumeSchedulerAndActions();
        }
    resumeChildren(itemLayer);
    if (leftPet) leftPet->resumeSchedulerAndActions();
    if (rightPet) rightPet->resumeSchedulerAndActions();
}
