#pragma once

namespace host {

// Starts a battle on level (1-20) as the level map does: its mission is written into the record
// and the running scene is replaced at once, without a cross-fade. Call once the game has launched
// (its first menu has loaded the saved progress). The tutorial's battle pages are skipped. False,
// with a log line, when it cannot.
bool enterBattle(int level);

}  // namespace host
