// The bomb and the chain of a kind-108 enemy's wave.
#include <cstdio>
#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Sweep.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"

namespace {

constexpr int kBossBombDamage = 1000;
constexpr int kChainBlast = 3;
constexpr float kFlashSeconds = 0.5f;
constexpr int kDragonPassZ = 800;

}  // namespace

void QM_Game::gameSkill(kite::Node* sender) {
    if (paused || gameEnded || app.roleDead || app.levelCleared || app.fastMode || sprintStarting ||
        skillFxOn)
        return;
    if (!sender || sender->tag() != kBombButtonTag) return;
    if (bombCooling || app.fireCount < 1) return;

    bombCooling = true;
    app.fireCount -= 1;
    app.saveField(saved::Field::fireCount);
    if (auto* count = dynamic_cast<kite::DigitLabel*>(childByTag(kBombCountTag)))
        count->setString(std::to_string(app.fireCount));
    app.statTotalUseItem += 1;
    bombCoolTick = 0;

    addSkillDownEfx();
    addRoleFlash(kFlashSeconds);
    clearEnemyAndBullet();
    app.tw_playEffect("use_skill_down.wav");
}

// The dragon sweeps across the dimmed field; no bomb can follow until it has passed.
void QM_Game::addSkillDownEfx() {
    skillDimLayer->setVisible(true);
    skillFxOn = true;
    char frame[32];
    std::snprintf(frame, sizeof frame, "role_dra%d_10.png", app.roleIndex);
    kite::Sprite* dragon = kite::Sprite::createWithFrameName(frame);
    // Without its picture the pass still takes its time, so the bomb still waits for it.
    if (!dragon) dragon = kite::Sprite::create();
    dragon->setAnchorPoint({1, 0.5f});
    dragon->setPosition(0, winSize.height / 2);
    dragon->setScale(2);
    gameLayer->addChild(dragon, kDragonPassZ);
    dragon->runAction(kite::Sequence::create({
        kite::DelayTime::create(0.1f),
        kite::MoveBy::create(1, {winSize.width + 500, 0}),
        kite::CallFunc::create([this](kite::Node* n) { act_over_jh(n); }),
    }));
}

void QM_Game::act_over_jh(kite::Node* node) {
    skillFxOn = false;
    skillDimLayer->setVisible(false);
    gameLayer->removeChild(node, true);
}

// Bosses only lose life: the next hit destroys one the bomb took to nothing.
void QM_Game::clearEnemyAndBullet() {
    sweep::eachVisible<QM_Sp>(enemyLayer, [this](QM_Sp& enemy) {
        if (enemy.isBoss()) {
            enemy.life -= kBossBombDamage;
            return;
        }
        enemy.life = 0;
        const int x = static_cast<int>(enemy.position().x), y = static_cast<int>(enemy.position().y);
        if (enemy.kind == enemy_kind::kChain)
            addOtherEfx(kChainBlast, x, y);
        else
            addBombEfx(x, y, enemy.kind);
        enemy.setVisible(false);
        enemy.stopAllActions();
    });
    for (kite::Node* bullet : bulletBatch->children()) {
        bullet->setVisible(false);
        bullet->stopAllActions();
    }
}

// The enemy that set off the chain is still visible here, so it explodes with its wave.
void QM_Game::bombEnemy(int waveId) {
    sweep::eachVisible<QM_Sp>(enemyLayer, [this, waveId](QM_Sp& enemy) {
        if (enemy.waveId != waveId) return;
        enemy.life = 0;
        addBombEfx(static_cast<int>(enemy.position().x), static_cast<int>(enemy.position().y), enemy.kind);
        enemy.setVisible(false);
    });
}
