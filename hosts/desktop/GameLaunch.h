#pragma once
#include "engine/base/Geometry.h"
#include "hosts/desktop/SimulatedJavaSide.h"

namespace host {

// The one place the host starts the game. The Director is ready when it is called: renderer,
// audio, content files ("hd" under the content root), the save store and the Java side.
// Points the Java side's payment answers at the game, starts the game's application in an output
// of that many pixels, then has the Java side give again the approvals an earlier run left
// unacknowledged. Returns false when the game did not launch.
bool launchGame(kite::Size windowPixels, SimulatedJavaSide& java);

}  // namespace host
