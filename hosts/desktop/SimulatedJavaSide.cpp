#include "hosts/desktop/SimulatedJavaSide.h"

#include <memory>

#include "engine/base/Log.h"
#include "hosts/desktop/VirtualClock.h"

namespace host {

SimulatedJavaSide::SimulatedJavaSide(bool sound, PayAnswer pay, VirtualClock& clock, Exit exit)
    : sound_(sound), pay_(pay), clock_(clock), exit_(std::move(exit)) {}

SimulatedJavaSide::~SimulatedJavaSide() {
    // jthread asks each answer to stop and joins it; a waiting answer wakes at once.
    answers_.clear();
}

bool SimulatedJavaSide::doPay(int pack) {
    if (pay_ == PayAnswer::None) {
        kite::log("java side: doPay(%d): the payment service will not answer", pack);
        return true;
    }
    const bool approve = pay_ == PayAnswer::Approve;
    kite::log("java side: doPay(%d): the payment service will %s", pack, approve ? "approve" : "decline");
    // Made here, before the request returns, so no frame can pass the answer's moment unseen.
    auto appointment = std::make_shared<VirtualClock::Appointment>(clock_, clock_.now() + kPayDelay);
    std::function<void()> answer = approve ? entries_.succeeded : entries_.failed;
    std::erase_if(answers_, [](const Answer& a) { return a.given->load(); });  // joins each at once
    auto given = std::make_shared<std::atomic<bool>>(false);
    answers_.push_back({std::jthread([pack, approve, appointment, answer, given](std::stop_token stop) {
                            if (!appointment->wait(stop)) return;
                            kite::log("java side: payment for pack %d %s", pack,
                                      approve ? "approved" : "declined");
                            if (answer) answer();
                            *given = true;
                        }),
                        given});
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
