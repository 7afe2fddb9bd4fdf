// Real money: one pending payment at a time, held by the payments rather than a screen; its answer
// settles it once, whichever screen is up.
#include "game/state/Payments.h"

#include "engine/store/KeyValueStore.h"
#include "game/app/GameRuntime.h"
#include "game/screens/QM_Gold.h"
#include "game/ui/DialogZ.h"
#include "game/ui/Notifications.h"
#include "tests/game/DialogFixture.h"

namespace {

using Request = Payments::Request;
using wallet::Currency;

struct PaymentsTest : DialogFixture {
    Payments& payments() { return app_()->payments; }
    kite::NotificationHub& hub() { return h.director().notifications(); }
    int savedGold() { return store().getInt("info_total_gold"); }
    int savedDiamonds() { return store().getInt("info_total_diamond"); }
};

// While one payment waits, no other is asked for, from the payments or from a shop; the record is
// the one that listens for the answer, not the shop.
TEST_F(PaymentsTest, OnePaymentIsPendingAtATimeAndTheRecordAwaitsItsAnswer) {
    startOnTheMenu(1000, 10);
    QM_Gold* shop = open(QM_Gold::createNode(), dialog_z::kDialog);
    ASSERT_NE(shop, nullptr);
    const size_t listeners = hub().observerCount();
    EXPECT_FALSE(payments().pending());
    ASSERT_TRUE(payments().request({Currency::gold, 3}));
    EXPECT_EQ(payments().pending(), (Request{Currency::gold, 3}));
    EXPECT_EQ(h.java.payments, std::vector<int>{3});
    EXPECT_TRUE(shop->paymentPending());

    EXPECT_FALSE(payments().request({Currency::diamonds, 1}));
    shop->goldBuy(0);
    shop->sjBuy(0);
    EXPECT_EQ(h.java.payments, std::vector<int>{3}) << "nothing more is asked of the Java side";
    EXPECT_EQ(payments().pending(), (Request{Currency::gold, 3}));

    for (const char* answer : {note::kPaySucceeded, note::kPayFailed}) {
        EXPECT_TRUE(hub().isObserving(app_(), answer)) << answer;
        EXPECT_FALSE(hub().isObserving(shop, answer)) << answer;
    }
    EXPECT_EQ(hub().observerCount(), listeners) << "the payments listen for the whole run";
    post("Fuc1");
    EXPECT_FALSE(payments().pending());
    EXPECT_TRUE(hub().isObserving(app_(), note::kPaySucceeded))
        << "an approval of a later start is heard too";
}

// Each answer settles the pending payment: an approval credits its pack once (saved), a refusal
// nothing; either way nothing is pending after it and a later answer finds nothing to settle.
TEST_F(PaymentsTest, AnAnswerSettlesThePendingPaymentOnce) {
    const struct {
        Request request;
        const char* answer;
        int gold, diamonds;  // after the answer, from 1000 gold and 10 diamonds
        const char* line;
    } cases[] = {
        {{Currency::gold, 7}, "Fuc0", 211000, 10, "QM_Gold::BuyGoldY"},
        {{Currency::gold, 0}, "Fuc1", 1000, 10, "QM_Gold::BuyGoldN"},
        {{Currency::diamonds, 1}, "Fuc0", 1000, 160, "QM_Gold::BuyGoldY"},
        {{Currency::diamonds, 0}, "Fuc1", 1000, 10, "QM_Gold::BuyGoldN"},
    };
    for (const auto& c : cases) {
        endRun();
        removeSave();
        startOnTheMenu(1000, 10);
        ASSERT_TRUE(payments().request(c.request)) << c.request.pack;
        int commits = 0;
        store().setCommitHook([&] { ++commits; });
        post(c.answer);
        EXPECT_FALSE(payments().pending()) << c.request.pack;
        EXPECT_EQ(app_()->gold, c.gold) << c.request.pack;
        EXPECT_EQ(app_()->diamonds, c.diamonds) << c.request.pack;
        EXPECT_EQ(savedGold(), c.gold) << c.request.pack;
        EXPECT_EQ(savedDiamonds(), c.diamonds) << c.request.pack;
        EXPECT_EQ(commits, 1) << "the credit and the request's end are one commit: " << c.request.pack;
        EXPECT_EQ(store().getInt("pay_request"), 0) << c.request.pack;
        const bool approved = c.answer == std::string("Fuc0");
        EXPECT_EQ(h.java.credited, approved ? std::vector<int>{c.request.payIndex()} : std::vector<int>{})
            << "only a credited approval is acknowledged: " << c.request.pack;
        h.java.credited.clear();
        EXPECT_EQ(h.log.count(c.line), 1u) << c.request.pack;
        post("Fuc0");
        post("Fuc1");
        EXPECT_TRUE(h.java.credited.empty()) << "an approval that names no pack acknowledges none";
        EXPECT_EQ(app_()->gold, c.gold) << "a second answer settles nothing";
        EXPECT_EQ(app_()->diamonds, c.diamonds) << "a second answer settles nothing";
        EXPECT_EQ(h.log.count("QM_Gold::BuyGoldY") + h.log.count("QM_Gold::BuyGoldN"), 1u);
        EXPECT_TRUE(payments().request({Currency::gold, 1})) << "the next payment may be asked for";
    }
}

TEST_F(PaymentsTest, APackThatDoesNotExistIsRefused) {
    startOnTheMenu();
    const Request wrong[] = {{Currency::gold, 8}, {Currency::gold, -1}, {Currency::diamonds, 2}};
    for (const Request& r : wrong) {
        EXPECT_FALSE(payments().request(r)) << r.pack;
        EXPECT_FALSE(payments().pending()) << r.pack;
    }
    EXPECT_TRUE(h.java.payments.empty());
    EXPECT_EQ(h.log.count("Payments::request: no entry"), 3u);
}

// The request is in the store before the Java side hears of it, and the credit with the request's
// end before the payment is acknowledged: a kill at any moment leaves the one the service needs.
TEST_F(PaymentsTest, TheRequestIsSavedBeforeThePaymentAndTheCreditBeforeItsAcknowledgement) {
    startOnTheMenu(1000, 10);
    int requestAtPay = -1, requestAtAck = -1, goldAtAck = -1;
    h.java.onPay = [&](int) { requestAtPay = store().getInt("pay_request"); };
    h.java.onCredited = [&](int) {
        requestAtAck = store().getInt("pay_request");
        goldAtAck = savedGold();
    };
    ASSERT_TRUE(payments().request({Currency::diamonds, 1}));
    EXPECT_EQ(requestAtPay, 9 + 1) << "pack 9, saved as its number + 1";
    game_runtime::paymentSucceeded(9);
    EXPECT_EQ(h.java.credited, std::vector<int>{9});
    EXPECT_EQ(requestAtAck, 0);
    EXPECT_EQ(savedDiamonds(), 160);
    EXPECT_EQ(goldAtAck, 1000);
}

// An answer that names its pack settles only the payment of that pack: an approval of another pack
// was credited before (its request is gone) and is only acknowledged; a decline of another changes
// nothing.
TEST_F(PaymentsTest, AnAnswerThatNamesItsPackSettlesOnlyThatPayment) {
    const struct {
        bool approved;
        int named;
        int gold;  // from 1000, pack 3 (23000) pending
        bool stillPending;
        std::vector<int> acknowledged;
    } cases[] = {
        {true, 3, 24000, false, {3}},
        {true, 5, 1000, true, {5}},
        {false, 3, 1000, false, {}},
        {false, 5, 1000, true, {}},
    };
    for (const auto& c : cases) {
        endRun();
        removeSave();
        startOnTheMenu(1000, 10);
        h.java.credited.clear();
        ASSERT_TRUE(payments().request({Currency::gold, 3}));
        if (c.approved)
            game_runtime::paymentSucceeded(c.named);
        else
            game_runtime::paymentFailed(c.named);
        EXPECT_EQ(app_()->gold, c.gold) << c.approved << c.named;
        EXPECT_EQ(savedGold(), c.gold) << c.approved << c.named;
        EXPECT_EQ(payments().pending().has_value(), c.stillPending) << c.approved << c.named;
        EXPECT_EQ(store().getInt("pay_request"), c.stillPending ? 4 : 0) << c.approved << c.named;
        EXPECT_EQ(h.java.credited, c.acknowledged) << c.approved << c.named;
    }
}

// A payment asked for in a run that ended before its answer is pending again at the next start,
// and the Java side is asked to answer it once more; its approval is credited once then. A Java
// side that cannot answer again would leave the shop waiting for ever: the request is dropped.
TEST_F(PaymentsTest, APaymentOfAnEarlierRunIsAnsweredAtTheNextStart) {
    startOnTheMenu(1000, 10);
    ASSERT_TRUE(payments().request({Currency::gold, 7}));
    restart();
    EXPECT_EQ(h.java.restored, std::vector<int>{7});
    ASSERT_EQ(payments().pending(), (Request{Currency::gold, 7}));
    EXPECT_FALSE(payments().request({Currency::gold, 0})) << "still one payment at a time";
    game_runtime::paymentSucceeded(7);
    EXPECT_EQ(savedGold(), 211000);
    EXPECT_EQ(h.java.credited, std::vector<int>{7});

    // Delivered once more at a later start, it was credited before: acknowledged, nothing credited.
    h.java.restored.clear();
    h.java.credited.clear();
    restart();
    EXPECT_TRUE(h.java.restored.empty()) << "nothing was pending";
    game_runtime::paymentSucceeded(7);
    EXPECT_EQ(savedGold(), 211000);
    EXPECT_EQ(h.java.credited, std::vector<int>{7});
    EXPECT_TRUE(h.log.contains("payment for pack 7 approved again: credited before"));

    ASSERT_TRUE(payments().request({Currency::gold, 0}));
    endRun();
    h.java.hasPayRestore = false;
    start();
    EXPECT_FALSE(payments().pending());
    EXPECT_EQ(store().getInt("pay_request"), 0);
    EXPECT_TRUE(h.log.contains("payment for pack 0 from an earlier run dropped"));
    EXPECT_TRUE(payments().request({Currency::gold, 1})) << "the shop is not blocked";
}

// A payment whose pack could not be kept would take the money and lose the goods with the run.
TEST_F(PaymentsTest, NoPaymentIsTakenWhileProgressIsNotKept) {
    auto owner = kite::KeyValueStore::open(h.saveFile());  // another program holds the save
    ASSERT_TRUE(owner);
    start();
    ASSERT_FALSE(app_()->keepsProgress());
    EXPECT_FALSE(payments().request({Currency::gold, 2}));
    EXPECT_FALSE(payments().pending());
    EXPECT_TRUE(h.java.payments.empty()) << "the Java side is not asked";
    EXPECT_TRUE(h.log.contains("payment for pack 2 refused: progress is not being kept"));
}

}  // namespace
