// Destroyed enemies: the one place where a kill becomes a game event, and the explosions.
#include <cstdlib>
#include <string>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Sweep.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

// A one-shot animation on the battle layer, gone at its end.
struct Blast {
    const char* frame;
    const char* animation;
    float delay;
    float scale;
};
constexpr Blast ENEMY_EXPLOSION{"efx_bomb20.png", "efx_bomb2", 0.07f, 1.0f};
constexpr Blast KIND_108_BLAST{"bomb_efx10.png", "bomb_efx1", 0.06f, 2.0f};
constexpr int kBlastFrames = 4;
constexpr int kEffectZ = 800;
constexpr int kBlastKind = 3;  // the only blast the field has

kite::Sprite* showBlast(QM_Game& game, const Blast& blast, int x, int y) {
    kite::Sprite* sprite = kite::Sprite::createWithFrameName(blast.frame);
    if (!sprite) return nullptr;
    sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    sprite->setScale(blast.scale);
    game.gameLayer->addChild(sprite, kEffectZ);
    kite::Action* gone = kite::CallFunc::create([&game](kite::Node* n) { game.act_over(n); });
    if (kite::Animation* animation = game.loadAct(blast.animation, kBlastFrames, blast.delay))
        sprite->runAction(kite::Sequence::create({kite::Animate::create(animation), gone}));
    else
        sprite->runAction(gone);
    return sprite;
}

// The enemy explosion, turned by a random whole angle so that no two look alike.
void showExplosion(QM_Game& game, int x, int y) {
    const auto angle = static_cast<float>(lrand48() % 180);
    if (kite::Sprite* explosion = showBlast(game, ENEMY_EXPLOSION, x, y)) explosion->setRotation(angle);
}

}  // namespace

void QM_Game::addBombEfx(int x, int y, int kind) {
    dropItem(x, y);

    // What its kind's fall brings: a lock released, a burst of shots, a boss level's end.
    if (const kinds::Kind* rules = kinds::find(kind); rules && rules->destroyed)
        rules->destroyed(*this, x, y);

    if (kind == enemy_kind::ofNumber(app.targetKind)) {
        missionProgress += 1;
        if (auto* label = dynamic_cast<kite::DigitLabel*>(missionLayer->childByTag(kMissionProgressTag)))
            label->setString(std::to_string(missionProgress));
        if (missionProgress >= app.targetCount) {
            // The mission is done: the field is cleared at once, and what is swept away now (the last
            // target too) is not counted.
            missionProgress = app.targetCount;
            app.levelCleared = true;
            app.endTick = 0;
            sweep::eachVisible<kite::Node>(enemyLayer, [this](kite::Node& child) {
                auto* enemy = dynamic_cast<QM_Sp*>(&child);
                const int ex = static_cast<int>(child.position().x),
                          ey = static_cast<int>(child.position().y);
                if (enemy) enemy->life = 0;
                if (enemy && enemy->kind == enemy_kind::kChain)
                    addOtherEfx(kBlastKind, ex, ey);
                else
                    addBombEfx_no(ex, ey, enemy ? enemy->kind : 0);
                child.setVisible(false);
                child.stopAllActions();
            });
            for (kite::Node* bullet : bulletBatch->children()) {
                bullet->setVisible(false);
                bullet->stopAllActions();
            }
            return;
        }
    }

    app.statTotalKill += 1;
    app.lastKills += 1;
    app.tw_playEffect("mon_die.wav");
    showExplosion(*this, x, y);
}

void QM_Game::addBombEfx_no(int x, int y, int) {
    showExplosion(*this, x, y);
}

void QM_Game::addOtherEfx(int k, int x, int y) {
    if (k != kBlastKind) return;
    showBlast(*this, KIND_108_BLAST, x, y);
    app.tw_playEffect("enemy_bomb.wav");
}
