#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/JavaSide.h"
#include "hosts/desktop/Cli.h"
#include "hosts/desktop/KeptApprovals.h"

namespace host {

class VirtualClock;

// The locale that names the language of texts, as POSIX ranks them: LC_ALL, then LC_MESSAGES, then
// LANG, the first one set and not empty; "none" when none is.
std::string localeLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// The game's payment entry points, called from the payment service's own thread with the pack the
// answer is for. Empty ones are skipped (no game is running).
struct PaymentEntryPoints {
    std::function<void(int pack)> succeeded, failed;
};

// The Java side on the desktop: the sound setting from --sound, a payment service that answers
// half a second of game time after the request (or never), handed from a thread of its own to the
// main thread's next frame, and an exit that asks the player first, as a phone does, and ends the
// run when they leave. Like a real payment service it keeps every approval it gives, in a file
// beside the save, until the game acknowledges it, and gives the kept ones again at the next start.
class SimulatedJavaSide : public kite::JavaSide {
  public:
    static constexpr double kPayDelay = 0.5;

    // `leave` asks the player (none: they always leave), `exit` ends the run.
    struct Exit {
        std::function<bool()> leave;
        std::function<void()> exit;
    };
    // saveFolder: where the kept approvals live; empty keeps them in memory only.
    SimulatedJavaSide(bool sound, PayAnswer pay, VirtualClock& clock, Exit exit, const std::string& saveFolder = {});
    // Pending answers are dropped.
    ~SimulatedJavaSide() override;

    // Set before the game can ask for a payment.
    void setPaymentEntryPoints(PaymentEntryPoints entries) { entries_ = std::move(entries); }
    // The game has started: the approvals kept from an earlier run are given again.
    void deliverKeptApprovals();

    std::optional<bool> getSoundSet() override { return sound_; }
    // --lang's choice, else the locale of the environment.
    std::string getLanguage() override;
    void setLanguage(std::string language) { language_ = std::move(language); }
    bool doPay(int pack) override;
    bool payCredited(int pack) override;
    bool payRestore(int pack) override;
    bool keyExit() override;

    // Answers still held: those on their way, and the last ones given since the last request.
    size_t answersKept() const { return answers_.size(); }
    const KeptApprovals& approvals() const { return *approvals_; }

  private:
    // The answer for the pack, given half a second of game time from now on a thread of its own.
    void answerLater(int pack, bool approve);

    bool sound_;
    std::string language_;
    PayAnswer pay_;
    VirtualClock& clock_;
    Exit exit_;
    PaymentEntryPoints entries_;
    std::shared_ptr<KeptApprovals> approvals_;  // shared with the answers on their way
    struct Answer {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> given;
    };
    // A run buys thousands of packs: each request lets go of the answers already given, so their
    // threads do not pile up until no new one can start.
    std::vector<Answer> answers_;
};

}  // namespace host
