/*
 * Builds the endless action loops of the enemies that stay on the field, wrapping QM_Game member
 * functions as actions that can sit between waits and moves.
 */
#include "game/battle/kinds/ActionLoop.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Sp.h"

namespace kinds {

void driftWhileMoving(QM_Sp& enemy) {
    if (enemy.moving) enemy.drift();
}

// The cast is unchecked, so run the result on a QM_Sp only. The game is held by reference and must
// outlive the action.
kite::Action* step(QM_Game& game, Step s) {
    return kite::CallFunc::create([&game, s](kite::Node* n) { (game.*s)(static_cast<QM_Sp*>(n)); });
}

kite::Action* loop(std::initializer_list<kite::Action*> actions) {
    return kite::RepeatForever::create(kite::Sequence::create(actions));
}

kite::Action* rounds(QM_Game& game, Step move, float aim, Step shoot) {
    return loop(
        {kite::DelayTime::create(0.5f), step(game, move), kite::DelayTime::create(aim), step(game, shoot)});
}

kite::Action* entry(QM_Game& game, float dx, Step act) {
    return kite::Sequence::create({kite::MoveBy::create(1, {-dx, 0}), step(game, act)});
}

}  // namespace kinds
