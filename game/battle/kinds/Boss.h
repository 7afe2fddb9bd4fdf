#pragma once

class QM_Game;
class QM_Sp;

// What both bosses share.
namespace kinds {

// A boss's own update: the screen's boss bar shows its life (empty, never mirrored, once a bomb took
// it below nothing), and it drifts while its loop's move step holds.
void bossUpdate(QM_Sp& boss);

// A fallen boss ends its level, whatever the target.
void bossFell(QM_Game& game, int x, int y);

}  // namespace kinds
