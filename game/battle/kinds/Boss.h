#pragma once

class QM_Game;
class QM_Sp;

// What both bosses share.
namespace kinds {

// A boss's own update: it drifts while its loop's move step holds. Its life is shown by the
// battle's boss bar, not here, so that a held boss's bar still follows its life.
void bossUpdate(QM_Sp& boss);

// A fallen boss ends its level, whatever the target.
void bossFell(QM_Game& game, int x, int y);

}  // namespace kinds
