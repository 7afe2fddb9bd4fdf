#pragma once
#include "engine/base/Geometry.h"
#include "hosts/desktop/SimulatedJavaSide.h"

namespace host {

// The one place the host starts the game. The Director is ready when it is called: renderer,
// audio, content files ("hd" under the content root), the save store and the Java side.
// Starts the game's application in an output of that many pixels and fills in the entry points
// its payment answers go to. Returns false when the game did not launch.
bool launchGame(kite::Size windowPixels, PaymentEntryPoints& payments);

}  // namespace host
