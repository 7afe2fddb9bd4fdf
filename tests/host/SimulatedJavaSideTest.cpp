#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <sys/stat.h>

#include <fstream>

#include "engine/core/MainThreadQueue.h"
#include "hosts/desktop/ExitQuestion.h"
#include "hosts/desktop/SimulatedJavaSide.h"
#include "hosts/desktop/VirtualClock.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

class SimulatedJavaSideTest : public ::testing::Test {
  protected:
    ~SimulatedJavaSideTest() override { kite::MainThreadQueue::shared().clear(); }
    std::unique_ptr<SimulatedJavaSide> make(PayAnswer pay, const std::string& folder = {}) {
        auto java = std::make_unique<SimulatedJavaSide>(
            true, pay, clock, SimulatedJavaSide::Exit{{}, [this] { ++exits; }}, folder);
        java->setPaymentEntryPoints({[this](int pack) { answered("succeeded", pack); },
                                     [this](int pack) { answered("failed", pack); }});
        return java;
    }
    void answered(const char* what, int pack) {
        ++answers;
        heard.push_back(std::string(what) + " " + std::to_string(pack));
        promise.set_value(what);
    }
    // Half a second and a little more of game time, then the main thread's next frame.
    void passTheAnswersMoment() {
        for (int frame = 0; frame < 31; ++frame) clock.advance(1.0 / 60);
        kite::MainThreadQueue::shared().drain();
    }
    std::vector<std::string> heardSinceLast() { return std::exchange(heard, {}); }
    void expectAnswers(const std::vector<std::string>& expected) {
        promise = {};
        passTheAnswersMoment();
        EXPECT_EQ(heardSinceLast(), expected);
    }

    std::vector<std::string> heard;

    kite::testkit::LogCapture log;
    VirtualClock clock;
    std::promise<std::string> promise;
    // Atomic because it is raised on the answering thread and read by the test.
    std::atomic<int> answers = 0;
    int exits = 0;
};

TEST_F(SimulatedJavaSideTest, TheSoundSettingIsTheFlags) {
    for (bool sound : {true, false}) {
        SimulatedJavaSide java(sound, PayAnswer::Approve, clock, {});
        EXPECT_EQ(java.getSoundSet(), std::optional<bool>(sound));
    }
}

// --lang wins over the environment; the environment's categories rank as POSIX ranks them.
TEST_F(SimulatedJavaSideTest, TheLanguageIsTheFlagsElseTheLocale) {
    SimulatedJavaSide java(true, PayAnswer::Approve, clock, {});
    java.setLanguage("zh");
    EXPECT_EQ(java.getLanguage(), "zh");

    EXPECT_EQ(localeLanguage("zh_CN.UTF-8", "en_GB", "de_DE"), "zh_CN.UTF-8");
    EXPECT_EQ(localeLanguage("", "zh_TW", "en_US"), "zh_TW");
    EXPECT_EQ(localeLanguage(nullptr, nullptr, "zh_CN"), "zh_CN");
    EXPECT_EQ(localeLanguage(nullptr, "", ""), "none");
}

TEST_F(SimulatedJavaSideTest, PaymentsAreAnsweredFromAnotherThreadAfterHalfASecondOfGameTime) {
    struct Case {
        PayAnswer pay;
        const char* entry;
        const char* line;
    };
    for (const Case& c : {Case{PayAnswer::Approve, "succeeded", "payment for pack 3 approved"},
                          Case{PayAnswer::Decline, "failed", "payment for pack 3 declined"}}) {
        promise = {};
        answers = 0;
        log.clear();
        auto java = make(c.pay);
        std::future<std::string> answer = promise.get_future();
        EXPECT_TRUE(java->doPay(3));
        for (int frame = 0; frame < 31; ++frame) clock.advance(1.0 / 60);
        EXPECT_EQ(answers, 0) << "given on the main thread, not on the service's own";
        // The frame that passes the answer's moment waits for it: a run flat out never outpaces it.
        kite::MainThreadQueue::shared().drain();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready) << c.entry;
        EXPECT_EQ(answer.get(), c.entry);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        java.reset();
        EXPECT_EQ(answers, 1) << c.entry;
    }
}

// A long run pays for thousands of packs: the answers given do not keep a thread each until the
// process can start no more.
TEST_F(SimulatedJavaSideTest, AnswersGivenAreLetGo) {
    int given = 0;
    SimulatedJavaSide java(true, PayAnswer::Approve, clock, {});
    java.setPaymentEntryPoints({[&given](int) { ++given; }, {}});
    for (int pack = 0; pack < 50; ++pack) {
        ASSERT_TRUE(java.doPay(pack % 10));
        clock.advance(SimulatedJavaSide::kPayDelay + 0.1);
        kite::MainThreadQueue::shared().drain();
        java.payCredited(pack % 10);
    }
    EXPECT_EQ(given, 50);
    java.doPay(0);
    EXPECT_EQ(java.answersKept(), 1u);
}

TEST_F(SimulatedJavaSideTest, NoAnswerComesBeforeItIsDueOrAfterTheSideIsGone) {
    auto java = make(PayAnswer::Approve);
    java->doPay(1);
    clock.advance(SimulatedJavaSide::kPayDelay * 0.9);
    // Destroying it joins the waiting thread: had the answer run, it would have counted.
    java.reset();
    kite::MainThreadQueue::shared().drain();
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(log.contains("payment for pack 1"));
}

TEST_F(SimulatedJavaSideTest, NoneNeverAnswers) {
    auto java = make(PayAnswer::None);
    // The request itself is accepted; it is the answer that stays away, even after 60 seconds, far
    // beyond the usual delay.
    EXPECT_TRUE(java->doPay(5));
    clock.advance(60);
    java.reset();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(log.contains("doPay(5): the payment service will not answer"));
}

// Like a real payment service: an approval stays kept, in its own file beside the save, until the
// game says it is credited, and the kept ones are given again at the next start.
TEST_F(SimulatedJavaSideTest, AnApprovalIsKeptUntilCreditedAndGivenAgainAtTheNextStart) {
    kite::testkit::TempDir save;
    auto java = make(PayAnswer::Approve, save.path());
    java->doPay(4);
    expectAnswers({"succeeded 4"});
    java.reset();  // the program ends before the game credits it

    java = make(PayAnswer::Approve, save.path());
    EXPECT_EQ(java->approvals().packs(), std::vector<int>{4});
    java->deliverKeptApprovals();
    expectAnswers({"succeeded 4"});
    java->doPay(4);
    expectAnswers({"failed 4"});  // what it holds unconsumed it does not sell again
    java->payCredited(4);
    EXPECT_TRUE(java->approvals().packs().empty());
    java.reset();

    java = make(PayAnswer::Approve, save.path());
    java->deliverKeptApprovals();
    expectAnswers({});
    std::ifstream file(save.file(KeptApprovals::kFileName));
    EXPECT_TRUE(file.good()) << "the list is a file of its own beside the save";
}

// Asked about a payment of an earlier run: one it approved comes with the kept approvals, one it
// never approved is no purchase (declined), and a service that never answers does not answer that.
TEST_F(SimulatedJavaSideTest, ARestoreIsAnsweredByWhatTheServiceHolds) {
    kite::testkit::TempDir save;
    { std::ofstream(save.file(KeptApprovals::kFileName)) << "6\nseven\n"; }
    auto java = make(PayAnswer::Approve, save.path());
    EXPECT_TRUE(log.contains("line \"seven\" is no pack"));
    EXPECT_EQ(java->approvals().packs(), std::vector<int>{6});
    EXPECT_TRUE(java->payRestore(6));
    EXPECT_TRUE(java->payRestore(2));
    expectAnswers({"failed 2"});
    java = make(PayAnswer::None, save.path());
    java->payRestore(2);
    expectAnswers({});
}

// Every keyExit asks, and only a player who leaves ends the run; one who stays can ask again.
// A FIFO where the list should be would hold the start for ever: it is passed by, logged.
TEST_F(SimulatedJavaSideTest, AListThatIsNoFileIsPassedBy) {
    kite::testkit::TempDir save;
    ASSERT_EQ(mkfifo(save.file(KeptApprovals::kFileName).c_str(), 0600), 0);
    auto java = make(PayAnswer::Approve, save.path());
    EXPECT_TRUE(java->approvals().packs().empty());
    EXPECT_TRUE(log.contains("wyrmwing-payments is not a file"));
}

TEST_F(SimulatedJavaSideTest, KeyExitAsksAndEndsTheRunOnlyWhenThePlayerLeaves) {
    struct Case {
        ExitAnswer answer;
        int exits;
        const char* line;
    };
    for (const Case& c : {Case{ExitAnswer::Leave, 2, "java side: keyExit: closing"},
                          Case{ExitAnswer::Stay, 0, "java side: keyExit: the player stays"}}) {
        log.clear();
        int asked = 0, ended = 0;
        const ExitQuestion answer = answerWith(c.answer);
        SimulatedJavaSide java(true, PayAnswer::Approve, clock,
                               {[&] { return ++asked, answer(); }, [&ended] { ++ended; }});
        EXPECT_TRUE(java.keyExit());
        EXPECT_TRUE(java.keyExit());
        EXPECT_EQ(asked, 2) << c.line;
        EXPECT_EQ(ended, c.exits) << c.line;
        EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
}

TEST_F(SimulatedJavaSideTest, KeyExitWithoutAQuestionEndsTheRun) {
    auto java = make(PayAnswer::Approve);
    EXPECT_TRUE(java->keyExit());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(log.contains("keyExit: closing"));
}

}  // namespace
}  // namespace host
