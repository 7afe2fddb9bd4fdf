#include "hosts/desktop/GameLaunch.h"

#include "game/app/GameRuntime.h"

namespace host {

bool launchGame(kite::Size windowPixels, SimulatedJavaSide& java) {
    // Set first: the first menu's load may ask the service about a payment of an earlier run.
    java.setPaymentEntryPoints({[](int pack) { game_runtime::paymentSucceeded(pack); },
                                [](int pack) { game_runtime::paymentFailed(pack); }});
    game_runtime::rendererInit(static_cast<int>(windowPixels.width), static_cast<int>(windowPixels.height));
    if (!game_runtime::isLaunched()) return false;
    java.deliverKeptApprovals();
    return true;
}

}  // namespace host
