// Freezing the battle: the pause menu, the tutorial and the heroine's death all stop it here.
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "game/app/ScreenFlow.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

namespace {

void pauseTree(kite::Node* node) {
    if (!node) return;
    node->pauseSchedulerAndActions();
    for (kite::Node* child : node->children()) pauseTree(child);
}

// An enemy held by the black hole stays where it is; its own pictures (the fog, a hit flash) play on.
void resumeTree(kite::Node* node) {
    if (!node) return;
    auto* enemy = dynamic_cast<QM_Sp*>(node);
    if (!enemy || !enemy->held) node->resumeSchedulerAndActions();
    for (kite::Node* child : node->children()) resumeTree(child);
}

// What moves on the field, the heroine's timers and every running effect included, and the flashes
// over it.
template <class Act>
void eachFrozenTree(QM_Game& game, Act act) {
    act(game.gameLayer);
    for (kite::Node* child : game.children())
        if (child->tag() == QM_Game::kFlashTag) act(child);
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

// Everything on the field stops: the enemies, shots and items, the pets, the heroine with her
// power-up timers and her blink, and the explosions and flashes under way. The map stops because
// its scroll tests the flags.
void QM_Game::pauseGame() {
    if (app.roleDead && app.roleSprite)
        if (kite::Node* dead = app.roleSprite->childByTag(QM_Fj::kDeadTag)) dead->setVisible(true);
    eachFrozenTree(*this, pauseTree);
}

void QM_Game::resumeGame() {
    if (QM_Fj* hero = app.roleSprite)
        if (kite::Node* dead = hero->childByTag(QM_Fj::kDeadTag)) dead->setVisible(false);
    eachFrozenTree(*this, resumeTree);
}
