// Real money: one pending payment at a time, held by the payments rather than a screen; its answer
// settles it once, whichever screen is up.
#include "game/state/Payments.h"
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
    EXPECT_EQ(hub().observerCount(), listeners + 2) << "one listener per answer";
    post("Fuc1");
    EXPECT_EQ(hub().observerCount(), listeners) << "an answer ends the listening";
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
        EXPECT_EQ(commits, c.answer == std::string("Fuc0") ? 1 : 0) << c.request.pack;
        EXPECT_EQ(h.log.count(c.line), 1u) << c.request.pack;
        post("Fuc0");
        post("Fuc1");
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

}  // namespace
