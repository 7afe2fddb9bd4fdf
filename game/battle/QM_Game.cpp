// The battle screen's lifecycle, keys and the call-backs that end action sequences.
#include "game/battle/QM_Game.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Fj.h"
#include "game/screens/QM_Teach.h"
#include "game/state/QM_App.h"
#include "game/ui/DialogZ.h"
#include "game/ui/Notifications.h"

namespace {

// A magnet ring of the heroine back to its full size, shown.
void showRing(QM_Fj* hero, int tag, float scale) {
    if (!hero) return;
    if (kite::Node* ring = hero->childByTag(tag)) {
        ring->setScale(scale);
        ring->setVisible(true);
    }
}

}  // namespace

QM_Game::QM_Game() : app(*QM_App::share()) {}

QM_Game::~QM_Game() {
    kite::Director::shared().textures().removeUnused();
}

void QM_Game::onEntryDone() {
    schedule("updateMap", 0.01f, [this](float dt) { updateMap(dt); });
    schedule("updateGame", battle_rules::kUpdateSeconds, [this](float dt) { updateGame(dt); });
    app.battleRunning = true;
    QM_Screen::onEntryDone();
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    notes.addObserver(this, note::kForegroundNote, [this] { comeToForeground(); });
    // A fresh install's first battle waits, frozen, under the tutorial's first two pages; the second
    // page's touch lets it run.
    if (app.teachIndex >= 0 && app.teachIndex < QM_Teach::kFirstResultPage) {
        pauseGame();
        paused = true;
        addChild(QM_Teach::createNode(), dialog_z::kDialog);
        notes.addObserver(this, note::kReGame, [this] { reGame(); });
        if (app.teachIndex == 0)
            notes.addObserver(this, note::kNextTeachPage, [this] {
                kite::Director::shared().notifications().removeObserver(this, note::kNextTeachPage);
                addChild(QM_Teach::createNode(), dialog_z::kDialog);
            });
    }
}

void QM_Game::onExit() {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    notes.removeObserver(this, note::kReGame);
    notes.removeObserver(this, note::kNextTeachPage);
    notes.removeObserver(this, note::kForegroundNote);
    // A battle that replaces this one may already have put its own heroine in the record.
    if (app.roleSprite && app.roleSprite->parent() == gameLayer) app.clearBattleNodes();
    animationCache.stopUsing();
    QM_Screen::onExit();
}

void QM_Game::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
}
void QM_Game::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}

void QM_Game::reGame() {
    kite::Director::shared().notifications().removeObserver(this, note::kReGame);
    paused = false;
    resumeGame();
}

void QM_Game::act_over(kite::Node* node) {
    if (gameLayer) gameLayer->removeChild(node, true);
}
void QM_Game::act_over_ex(kite::Node* node) {
    removeChild(node, true);
}
void QM_Game::bullet_move_over(kite::Node* node) {
    node->stopAllActions();
    node->setVisible(false);
}
void QM_Game::item_move_over(kite::Node* node) {
    if (itemLayer) itemLayer->removeChild(node, true);
}
// The ring's own heroine: the record's may already be the next battle's.
void QM_Game::xxx_over(kite::Node* ring) {
    showRing(dynamic_cast<QM_Fj*>(ring ? ring->parent() : nullptr), QM_Fj::kMagnetInnerTag,
             QM_Fj::kMagnetInnerScale);
}
void QM_Game::xxx_over_ex(kite::Node* ring) {
    showRing(dynamic_cast<QM_Fj*>(ring ? ring->parent() : nullptr), QM_Fj::kMagnetOuterTag,
             QM_Fj::kMagnetOuterScale);
}
