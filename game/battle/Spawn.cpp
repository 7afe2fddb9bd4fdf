/*
 * Puts enemies into the battle's enemyLayer and sets them moving. enemy() builds, places and
 * animates the sprite, and fromRightEdge() adds a path and, if asked, a life bar. flight() and
 * crossing() only build path actions, which touch a sprite once they run on it. The looping
 * animation and the path are separate actions on the same sprite.
 */
#include "game/battle/Spawn.h"

#include <cstdio>
#include <cstdlib>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/Layer.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Sp.h"

namespace spawn {

float randomHeight(const QM_Game& game) {
    // The window must be at least 201 high, because the rest is the modulus: 640 leaves remainders
    // 0 to 439, so heights 100 to 539.
    return static_cast<float>(lrand48() % static_cast<int>(game.winSize.height - 200) + 100);
}

QM_Sp* enemy(QM_Game& game, int number, float frameDelay, std::optional<kite::Vec2> at) {
    char frame[32], prefix[32];
    std::snprintf(frame, sizeof frame, "enemy%d_0.png", number);
    std::snprintf(prefix, sizeof prefix, "enemy%d_", number);
    QM_Sp* sp = QM_Sp::createNode(&game, frame, enemy_kind::ofNumber(number), false);
    if (!sp) return nullptr;
    // Special enemies and bosses come in at the right edge.
    sp->setPosition(
        at ? *at
           : kite::Vec2{static_cast<float>(static_cast<int>(game.winSize.width + 300)), randomHeight(game)});
    game.enemyLayer->addChild(sp);
    if (kite::Animation* animation = sp->loadAct(prefix, 4, frameDelay))
        sp->runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
    return sp;
}

void fromRightEdge(QM_Game& game, int number, float frameDelay, kite::Action* path, Bar bar) {
    QM_Sp* sp = enemy(game, number, frameDelay);
    if (!sp) return;
    sp->runAction(path);
    if (bar == Bar::special) sp->addLifeBar(kSpecialBarY);
}

kite::Action* flight(kite::Action* path) {
    return kite::Sequence::create({path, kite::CallFunc::create([](kite::Node* node) {
                                       if (auto* enemy = dynamic_cast<QM_Sp*>(node)) enemy->flightOver();
                                   })});
}

kite::Action* crossing(const QM_Game& game, float seconds) {
    // At width 960 an enemy placed at x 1260 moves by -1460 and ends at -200, left of the screen.
    return flight(kite::MoveBy::create(seconds, {-(game.winSize.width + 500), 0}));
}

}  // namespace spawn
