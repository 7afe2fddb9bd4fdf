#include "hosts/desktop/SimulatedJavaSide.h"

#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "hosts/desktop/VirtualClock.h"

namespace host {

SimulatedJavaSide::SimulatedJavaSide(bool sound, PayAnswer pay, VirtualClock& clock, Exit exit,
                                     const std::string& saveFolder)
    : sound_(sound),
      pay_(pay),
      clock_(clock),
      exit_(std::move(exit)),
      approvals_(std::make_shared<KeptApprovals>(saveFolder)) {}

std::string localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return value;
    return "none";
}

std::string SimulatedJavaSide::getLanguage() {
    if (!language_.empty()) return language_;
    return localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

SimulatedJavaSide::~SimulatedJavaSide() {
    // jthread asks each answer to stop and joins it; a waiting answer wakes at once.
    answers_.clear();
}

void SimulatedJavaSide::answerLater(int pack, bool approve) {
    // Made here, before the request returns, so no frame can pass the answer's moment unseen.
    auto appointment = std::make_shared<VirtualClock::Appointment>(clock_, clock_.now() + kPayDelay);
    std::function<void(int)> answer = approve ? entries_.succeeded : entries_.failed;
    std::erase_if(answers_, [](const Answer& a) { return a.given->load(); });  // joins each at once
    auto given = std::make_shared<std::atomic<bool>>(false);
    // The answer is given on the main thread, right after the game's own work of that frame: the
    // approval is kept there before the game hears of it, so every write of a payment, the
    // service's and the store's, comes from one thread, in the order a kill can cut them.
    auto give = [approvals = approvals_, pack, approve, answer] {
        // Kept before it is given, as a real service keeps a purchase until it is consumed; an
        // approval it could not keep it does not give.
        if (approve && !approvals->holds(pack) && !approvals->add(pack)) return;
        kite::log("java side: payment for pack %d %s", pack, approve ? "approved" : "declined");
        if (answer) answer(pack);
    };
    answers_.push_back({std::jthread([appointment, give, given](std::stop_token stop) {
                            if (!appointment->wait(stop)) return;
                            kite::MainThreadQueue::shared().push(give);
                            *given = true;
                        }),
                        given});
}

bool SimulatedJavaSide::doPay(int pack) {
    if (pay_ == PayAnswer::None) {
        kite::log("java side: doPay(%d): the payment service will not answer", pack);
        return true;
    }
    // As a real service refuses to sell again what it holds unconsumed: a second approval of the
    // pack would be taken for the first one coming again.
    if (approvals_->holds(pack)) {
        kite::log("java side: doPay(%d): the last purchase of the pack is not yet consumed: declined", pack);
        answerLater(pack, false);
        return true;
    }
    const bool approve = pay_ == PayAnswer::Approve;
    kite::log("java side: doPay(%d): the payment service will %s", pack, approve ? "approve" : "decline");
    answerLater(pack, approve);
    return true;
}

void SimulatedJavaSide::deliverKeptApprovals() {
    for (int pack : approvals_->packs()) {
        kite::log("java side: the approval of pack %d is not yet credited: given again", pack);
        answerLater(pack, true);
    }
}

bool SimulatedJavaSide::payCredited(int pack) {
    if (approvals_->remove(pack)) kite::log("java side: payCredited(%d): the purchase is consumed", pack);
    return true;
}

// A payment the service approved comes again with the kept approvals; one it never approved is
// no purchase at all.
bool SimulatedJavaSide::payRestore(int pack) {
    if (approvals_->holds(pack)) return true;
    if (pay_ == PayAnswer::None) {
        kite::log("java side: payRestore(%d): the payment service will not answer", pack);
        return true;
    }
    kite::log("java side: payRestore(%d): there is no such purchase", pack);
    answerLater(pack, false);
    return true;
}

bool SimulatedJavaSide::keyExit() {
    if (exit_.leave && !exit_.leave()) {
        kite::log("java side: keyExit: the player stays");
        return true;
    }
    kite::log("java side: keyExit: closing");
    if (exit_.exit) exit_.exit();
    return true;
}

}  // namespace host
