#include "game/state/Payments.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "game/state/Economy.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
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

void acknowledge(int payIndex) {
    if (kite::JavaSide* java = kite::javaSide()) java->payCredited(payIndex);
}

}  // namespace

int Payments::Request::payIndex() const {
    const ShopPack* p = packOf(*this, "Payments::Request::payIndex");
    return p ? p->payIndex : -1;
}

std::optional<Payments::Request> Payments::Request::ofPayIndex(int payIndex) {
    for (int i = 0; i < static_cast<int>(GOLD_PACKS.size()); ++i)
        if (GOLD_PACKS[i].payIndex == payIndex) return Request{wallet::Currency::gold, i};
    for (int i = 0; i < static_cast<int>(DIAMOND_PACKS.size()); ++i)
        if (DIAMOND_PACKS[i].payIndex == payIndex) return Request{wallet::Currency::diamonds, i};
    return std::nullopt;
}

Payments::Payments(QM_App& app) : app_(app) {
    hub().addObserver(&app_, note::kPaySucceeded, [this] {
        if (pending_ && pending_->currency == wallet::Currency::diamonds)
            BuySjY();
        else
            BuyGoldY();
    });
    hub().addObserver(&app_, note::kPayFailed, [this] {
        if (pending_ && pending_->currency == wallet::Currency::diamonds)
            BuySjN();
        else
            BuyGoldN();
    });
}

Payments::~Payments() {
    hub().removeObserver(&app_, note::kPaySucceeded);
    hub().removeObserver(&app_, note::kPayFailed);
}

void Payments::saveRequest(const std::optional<Request>& request) {
    app_.payRequest = request ? request->payIndex() + 1 : 0;
    app_.saveField(saved::Field::payRequest);
}

// A second request before the answer would leave the answer crediting whichever pack was asked for
// last; a request the store cannot keep would let a kill take the money and forget the pack.
bool Payments::request(Request r) {
    if (pending_) return false;
    if (!packOf(r, "Payments::request")) return false;
    if (!app_.keepsProgress()) {
        kite::log("payment for pack %d refused: progress is not being kept", r.payIndex());
        return false;
    }
    saveRequest(r);
    if (!app_.keepsProgress()) {
        kite::log("payment for pack %d refused: its request could not be saved", r.payIndex());
        saveRequest(std::nullopt);  // the staged request goes too, or a later commit would keep it
        return false;
    }
    pending_ = r;
    // Without the Java method nothing is asked and no answer comes: the payment stays pending.
    if (kite::JavaSide* java = kite::javaSide()) java->doPay(r.payIndex());
    return true;
}

void Payments::resume() {
    const std::optional<Request> saved = Request::ofPayIndex(app_.payRequest - 1);
    if (!saved) return;
    pending_ = saved;
    kite::JavaSide* java = kite::javaSide();
    if (java && java->payRestore(saved->payIndex())) {
        kite::log("payment for pack %d from an earlier run: waiting for its answer", saved->payIndex());
        return;
    }
    kite::log("payment for pack %d from an earlier run dropped: the Java side cannot answer it again",
              saved->payIndex());
    pending_.reset();
    saveRequest(std::nullopt);
}

std::optional<int> Payments::answeredPayIndex() {
    if (std::optional<int> named = std::exchange(heard_, std::nullopt)) return named;
    if (pending_) return pending_->payIndex();
    return std::nullopt;
}

void Payments::BuyGoldY() {
    approved();
}

void Payments::BuySjY() {
    approved();
}

void Payments::BuyGoldN() {
    declined();
}

void Payments::BuySjN() {
    declined();
}

void Payments::approved() {
    const std::optional<int> payIndex = answeredPayIndex();
    if (!payIndex) {
        kite::log("payment approved with nothing pending: nothing credited");
        return;
    }
    if (!pending_ || pending_->payIndex() != *payIndex) {
        // Its request went with the credit before a kill kept the acknowledgement from the service.
        kite::log("payment for pack %d approved again: credited before, nothing credited", *payIndex);
        acknowledge(*payIndex);
        return;
    }
    kite::log("QM_Gold::BuyGoldY");  // for a diamond pack too
    const Request paid = *pending_;
    wallet::credit(app_, paid.currency, packOf(paid, "Payments::approved")->credit,
                   [this] { saveRequest(std::nullopt); });
    kite::Director::shared().notifications().post(note::kBalancesChanged);
    // Not kept, the credit would vanish with the run while the service forgot the payment: held
    // unacknowledged, the approval comes again at the next start and is credited then.
    if (!app_.keepsProgress()) {
        kite::log("payment for pack %d credited but not yet kept: not acknowledged", *payIndex);
        return;
    }
    pending_.reset();
    acknowledge(*payIndex);
}

void Payments::declined() {
    const std::optional<int> payIndex = answeredPayIndex();
    if (!pending_ || !payIndex || pending_->payIndex() != *payIndex) return;
    kite::log("QM_Gold::BuyGoldN");
    pending_.reset();
    saveRequest(std::nullopt);
}
