// The rockets the field sends: one at a time at her height while the distance is short, volleys of
// three rows after. None come in boss levels or during a sprint.
#include <array>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/state/QM_App.h"

namespace {

constexpr int kRocketZ = 150;
constexpr int kSingleRocketsUpTo = 2000;
constexpr int kSingleRocketAfter = 200, kVolleyAfter = 800;
constexpr int kVolleyRockets = 3;
constexpr float kRocketStartBeyond = 200;

}  // namespace

void QM_Game::addRocket(int flag, float x, float y) {
    if (app.bossLevel || flag != 0) return;
    QM_Bullet* rocket = QM_Bullet::createNode("rocket0.png", shot_kind::kRocket);
    if (!rocket) return;
    rocket->setPosition(x, y);
    bulletBatch->addChild(rocket, kRocketZ);
    if (kite::Animation* flame = loadAct("rocket", 4, 0.08f))
        rocket->runAction(kite::RepeatForever::create(kite::Animate::create(flame)));
    rocket->runAction(kite::Sequence::create({
        kite::MoveBy::create(4, {-(winSize.width + 600), 0}),
        kite::CallFunc::create([this](kite::Node* n) { bullet_move_over(n); }),
    }));
    app.tw_playEffect("meteor.wav");
}

void QM_Game::dealYunShi() {
    const float x = winSize.width + kRocketStartBeyond;
    if (moveDistance <= kSingleRocketsUpTo) {
        if (++rocketTick > kSingleRocketAfter) {
            rocketTick = 0;
            addRocket(0, x, app.roleSprite->position().y);
        }
        return;
    }
    if (++rocketVolleyTick <= kVolleyAfter) return;
    rocketVolleyTick = 0;
    rocketTick = 0;
    // The rows of a regular wave in a random order; the last one stays free.
    const std::array<int, 4> order = battle_rules::randomSlotOrder();
    const int windowHeight = static_cast<int>(winSize.height);
    for (int i = 0; i < kVolleyRockets; ++i)
        addRocket(0, x, static_cast<float>(battle_rules::waveRow(order[i], windowHeight)));
}
