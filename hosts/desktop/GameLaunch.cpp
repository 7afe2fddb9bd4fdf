/*
 * Starts the game at the given pixel size, then fills in the payment callbacks, even when the
 * launch is reported failed.
 */
#include "hosts/desktop/GameLaunch.h"

#include "game/app/GameRuntime.h"

namespace host {

bool launchGame(kite::Size windowPixels, PaymentEntryPoints& payments) {
    game_runtime::rendererInit(static_cast<int>(windowPixels.width), static_cast<int>(windowPixels.height));
    payments = {game_runtime::paymentSucceeded, game_runtime::paymentFailed};
    return game_runtime::isLaunched();
}

}  // namespace host
