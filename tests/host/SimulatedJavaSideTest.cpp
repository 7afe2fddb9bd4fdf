#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "hosts/desktop/ExitQuestion.h"
#include "hosts/desktop/SimulatedJavaSide.h"
#include "hosts/desktop/VirtualClock.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

class SimulatedJavaSideTest : public ::testing::Test {
  protected:
    std::unique_ptr<SimulatedJavaSide> make(PayAnswer pay) {
        auto java = std::make_unique<SimulatedJavaSide>(true, pay, clock,
                                                        SimulatedJavaSide::Exit{{}, [this] { ++exits; }});
        java->setPaymentEntryPoints({[this] { answered("succeeded"); }, [this] { answered("failed"); }});
        return java;
    }
    void answered(const char* what) {
        ++answers;
        promise.set_value(what);
    }

    kite::testkit::LogCapture log;
    VirtualClock clock;
    std::promise<std::string> promise;
    std::atomic<int> answers = 0;
    int exits = 0;
};

TEST_F(SimulatedJavaSideTest, TheSoundSettingIsTheFlags) {
    for (bool sound : {true, false}) {
        SimulatedJavaSide java(sound, PayAnswer::Approve, clock, {});
        EXPECT_EQ(java.getSoundSet(), std::optional<bool>(sound));
    }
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
        // The frame that passes the answer's moment waits for it: a run flat out never outpaces it.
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
    java.setPaymentEntryPoints({[&given] { ++given; }, {}});
    for (int pack = 0; pack < 50; ++pack) {
        ASSERT_TRUE(java.doPay(pack % 10));
        clock.advance(SimulatedJavaSide::kPayDelay + 0.1);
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
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(log.contains("payment for pack 1"));
}

TEST_F(SimulatedJavaSideTest, NoneNeverAnswers) {
    auto java = make(PayAnswer::None);
    EXPECT_TRUE(java->doPay(5));
    clock.advance(60);
    java.reset();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(log.contains("doPay(5): the payment service will not answer"));
}

// Every keyExit asks, and only a player who leaves ends the run; one who stays can ask again.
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
