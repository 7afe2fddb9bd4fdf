#pragma once

class QM_Game;

// What both bosses share.
namespace kinds {

// A fallen boss ends its level, whatever the target.
void bossFell(QM_Game& game, int x, int y);

}  // namespace kinds
