// Kind 124, the teleporter: from 3200 on the distance, one every 800 updates comes in and stays, one
// at a time. Every 1.5 s it jumps to the next of its eight spots, leaving a flash behind, and fires
// four diagonal bullets a second later; the first spot is drawn at random.
#include <array>
#include <cstdlib>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/ActionLoop.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr kinds::Wave WAVE{.afterDistance = 3199,
                           .period = 799,
                           .timer = &QM_Game::wave24Tick,
                           .spawn = &QM_Game::addEnemy_24,
                           .lock = &QM_Game::enemy24Lock};

// The eight spots it teleports to, visited in order.
constexpr std::array<int, 8> EN_24_XXX{152, 554, 532, 882, 260, 952, 514, 812};
constexpr std::array<int, 8> EN_24_YYY{112, 144, 536, 108, 482, 348, 310, 504};
constexpr int kLastSpot = 7;
constexpr int kTeleportFlashZ = 800;

void drawFirstSpot(QM_Sp& enemy) {
    enemy.spotIndex = static_cast<int>(lrand48() & kLastSpot);
}

// The teleport itself was made by the action loop; the next one goes to the next spot.
void nextSpot(QM_Sp& enemy) {
    if (!enemy.moving) return;
    if (++enemy.spotIndex > kLastSpot) enemy.spotIndex = 0;
    enemy.moving = false;
}

void released(QM_Game& game, int, int) {
    game.enemy24Lock = false;
}

}  // namespace

constexpr kinds::Kind kinds::KIND_124{.kind = enemy_kind::kTeleporter,
                                      .box = {45, 45, 90, 90},
                                      .wave = &WAVE,
                                      .made = drawFirstSpot,
                                      .update = nextSpot,
                                      .destroyed = released};

void QM_Game::addEnemy_24() {
    if (app.bossLevel) return;
    enemy24Lock = true;
    spawn::fromRightEdge(*this, 24, 0.1f, kinds::entry(*this, 400, &QM_Game::enemy24_Act),
                         spawn::Bar::special);
}

void QM_Game::enemy24_Act(QM_Sp* enemy) {
    enemy->runAction(kinds::rounds(*this, &QM_Game::enemy_Move1, 1, &QM_Game::enemy_Shoot1));
}

void QM_Game::enemy_Move1(QM_Sp* enemy) {
    enemy->moving = true;  // its own update then moves spotIndex on to the next spot
    kite::Sprite* flash = kite::Sprite::createWithFrameName("enemy24_efx0.png");
    kite::Animation* animation = loadAct("enemy24_efx", 2, 0.05f);
    if (flash && animation) {
        flash->setPosition(enemy->position());
        gameLayer->addChild(flash, kTeleportFlashZ);
        flash->runAction(kite::Sequence::create({
            kite::Animate::create(animation),
            kite::CallFunc::create([this](kite::Node* n) { act_over(n); }),
        }));
    }
    enemy->setPosition(static_cast<float>(EN_24_XXX[enemy->spotIndex]),
                       static_cast<float>(EN_24_YYY[enemy->spotIndex]));
}

void QM_Game::enemy_Shoot1(QM_Sp* enemy) {
    addEnemyBullet(2, enemy->position().x, enemy->position().y);
}
