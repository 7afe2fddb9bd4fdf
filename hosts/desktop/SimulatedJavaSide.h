#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/JavaSide.h"
#include "hosts/desktop/Cli.h"

namespace host {

class VirtualClock;

// The game's payment entry points, called from the payment service's own thread. Empty ones are
// skipped (no game is running).
struct PaymentEntryPoints {
    std::function<void()> succeeded, failed;
};

// The Java side on the desktop: the sound setting from --sound, a payment service that answers
// from another thread half a second of game time after the request (or never), and an exit that
// asks the player first, as a phone does, and ends the run when they leave.
class SimulatedJavaSide : public kite::JavaSide {
  public:
    static constexpr double kPayDelay = 0.5;

    // `leave` asks the player (none: they always leave), `exit` ends the run.
    struct Exit {
        std::function<bool()> leave;
        std::function<void()> exit;
    };
    SimulatedJavaSide(bool sound, PayAnswer pay, VirtualClock& clock, Exit exit);
    // Pending answers are dropped.
    ~SimulatedJavaSide() override;

    // Set before the game can ask for a payment.
    void setPaymentEntryPoints(PaymentEntryPoints entries) { entries_ = std::move(entries); }

    std::optional<bool> getSoundSet() override { return sound_; }
    bool doPay(int pack) override;
    bool keyExit() override;

    // Answers still held: those on their way, and the last ones given since the last request.
    size_t answersKept() const { return answers_.size(); }

  private:
    bool sound_;
    PayAnswer pay_;
    VirtualClock& clock_;
    Exit exit_;
    PaymentEntryPoints entries_;
    struct Answer {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> given;
    };
    // A run buys thousands of packs: each request lets go of the answers already given, so their
    // threads do not pile up until no new one can start.
    std::vector<Answer> answers_;
};

}  // namespace host
