#pragma once
#include <initializer_list>

namespace kite {
class Action;
}  // namespace kite
class QM_Game;
class QM_Sp;

// What the kinds that stay on the field build their endless action loops from: waits, a move step,
// a shoot step, each acting on the enemy that runs the loop and reading its position at that moment.
namespace kinds {

using Step = void (QM_Game::*)(QM_Sp*);

// A call of one of the battle's steps on the enemy that runs the loop.
kite::Action* step(QM_Game& game, Step s);

// Their update: they drift while a move step has them moving.
void driftWhileMoving(QM_Sp& enemy);

// The actions in order, repeated forever.
kite::Action* loop(std::initializer_list<kite::Action*> actions);

// The round of kinds 123, 124 and boss 0, forever: wait 0.5 s, the move step, wait `aim` seconds,
// the shoot step.
kite::Action* rounds(QM_Game& game, Step move, float aim, Step shoot);

// The entry: dx points to the left in one second, then the kind's action loop starts (once).
kite::Action* entry(QM_Game& game, float dx, Step act);

}  // namespace kinds
