#pragma once
#include "hosts/battle/GameKeys.h"
#include "hosts/battle/Steering.h"

class QM_Game;

namespace host {

// The battle's desktop controls: the held directions and the stick steer the heroine at a steady
// speed through the battle's own steering (her bounds, and no steering while paused, dead or
// cleared); the pause key presses the pause button. Keys act only on a battle that is the running
// scene, not while a screen change is under way.
class BattleKeys : public GameKeyTarget {
  public:
    void key(GameKey key, bool down) override;
    void stickAxis(bool vertical, int value) override;
    void beforeFrame(double seconds) override;

  private:
    Steering steering_;
};

// The battle that is the running scene, when one is and no screen change is under way.
QM_Game* runningBattle();

}  // namespace host
