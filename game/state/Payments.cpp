#include "game/state/Payments.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "game/state/Economy.h"
#include "game/state/QM_App.h"
#include "game/ui/Notifications.h"
#include "game/ui/Refuse.h"

namespace {

kite::NotificationHub& hub() {
    return kite::Director::shared().notifications();
}

const ShopPack* packOf(const Payments::Request& r, const char* call) {
    if (r.currency == wallet::Currency::gold)
        return refuseIndex(r.pack, GOLD_PACKS.size(), call) ? nullptr : &GOLD_PACKS[r.pack];
    return refuseIndex(r.pack, DIAMOND_PACKS.size(), call) ? nullptr : &DIAMOND_PACKS[r.pack];
}

}  // namespace

// A second request before the answer would leave the answer crediting whichever pack was asked for
// last.
bool Payments::request(Request r) {
    if (pending_) return false;
    const ShopPack* pack = packOf(r, "Payments::request");
    if (!pack) return false;
    pending_ = r;
    hub().addObserver(&app_, note::kPaySucceeded, [this] { BuyGoldY(); });
    hub().addObserver(&app_, note::kPayFailed, [this] { BuyGoldN(); });
    // Without the Java method nothing is asked and no answer comes: the payment stays pending.
    if (kite::JavaSide* java = kite::javaSide()) java->doPay(pack->payIndex);
    return true;
}

std::optional<Payments::Request> Payments::settle() {
    hub().removeObserver(&app_, note::kPaySucceeded);
    hub().removeObserver(&app_, note::kPayFailed);
    return std::exchange(pending_, std::nullopt);
}

void Payments::BuyGoldY() {
    const std::optional<Request> paid = settle();
    if (!paid) return;
    kite::log("QM_Gold::BuyGoldY");  // for a diamond pack too
    if (const ShopPack* pack = packOf(*paid, "Payments::BuyGoldY"))
        wallet::credit(app_, paid->currency, pack->credit);
}

void Payments::BuyGoldN() {
    if (!settle()) return;
    kite::log("QM_Gold::BuyGoldN");
}
