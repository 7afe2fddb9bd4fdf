// The gold shop: packs paid through the Java side, credited once per answer, one payment at a time,
// and a shop that closes with the balances below asked to redraw.
#include <thread>

#include "engine/scene/Sprite.h"
#include "game/app/GameRuntime.h"
#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Gold.h"
#include "game/ui/DialogZ.h"
#include "tests/game/DialogFixture.h"

namespace {

// The shop opened over the main menu with known balances. The tests read a balance in two places,
// the running record in app_() and the store through savedGold() and savedDiamonds(), so a credit
// that reaches only one of them is noticed.
struct Gold : DialogFixture {
    QM_Gold* shop = nullptr;
    void openShop(int gold = 2000, int diamonds = 100) {
        startOnTheMenu(gold, diamonds);
        shop = open(QM_Gold::createNode(), dialog_z::kDialog);
        // Drops the sounds made while the menu and the shop came up, so later checks on
        // audio.calls see only what the test itself causes.
        h.audio.calls.clear();
    }
    int savedGold() { return store().getInt("info_total_gold"); }
    int savedDiamonds() { return store().getInt("info_total_diamond"); }
};

TEST_F(Gold, TheShopIsLaidOutAsItsPictureWants) {
    openShop();
    ASSERT_NE(shop, nullptr);
    const kite::Size win = h.director().winSize();
    // The cast to int cuts the corner to whole points: in a window 1281 wide, 640.5 - 518 = 122.5
    // becomes 122. The buttons are placed from this corner, rightwards and down.
    const float x0 = static_cast<float>(static_cast<int>(win.width / 2 - 518));
    const float y0 = static_cast<float>(static_cast<int>(win.height / 2 + 301));
    struct Place {
        int tag;
        kite::Vec2 at;
    };
    std::vector<Place> places{{QM_Gold::kCloseTag, {x0, y0}}};
    // Rows are 42 points apart: tag 202 has i = 2, so its top lies at y0 - 118 - 84 = y0 - 202.
    for (int i = 0; i < 8; ++i) places.push_back({200 + i, {x0 + 375, y0 - 118 - 42.0f * i}});
    for (int i = 0; i < 2; ++i) places.push_back({300 + i, {x0 + 865, y0 - 115 - 42.0f * i}});
    for (const Place& p : places) {
        QM_Bsp* b = button(shop, p.tag);
        ASSERT_NE(b, nullptr) << p.tag;
        EXPECT_EQ(b->position(), p.at) << p.tag;
        EXPECT_EQ(b->anchorPoint(), (kite::Vec2{0, 1})) << p.tag;
        EXPECT_EQ(b->zOrder(), 2) << p.tag;
        EXPECT_TRUE(b->isVisible()) << p.tag;
    }
    // The picture is found by its file name. Without this flag a shop with no such sprite would
    // skip both checks in the loop and still pass.
    bool picture = false;
    for (kite::Node* n : shop->children())
        if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName() == "buy_gold0.png") {
            picture = true;
            EXPECT_EQ(s->position(), (kite::Vec2{x0, y0}));
            EXPECT_EQ(s->zOrder(), 1);
        }
    EXPECT_TRUE(picture) << "the shop's picture";
}

// Each pack asks for its own payment and a success credits its own amount in its own currency.
TEST_F(Gold, EveryPackPaysItsIndexAndASuccessCreditsItsAmountOnce) {
    // The pay index runs on across the currencies: tags 200 to 207 ask for 0 to 7, tags 300 and
    // 301 for 8 and 9.
    struct Case {
        int tag, payIndex, gold, diamonds;
    };
    const Case cases[] = {{200, 0, 500, 0},   {201, 1, 5100, 0},  {202, 2, 10300, 0}, {203, 3, 23000, 0},
                          {204, 4, 37000, 0}, {205, 5, 45000, 0}, {206, 6, 52000, 0}, {207, 7, 210000, 0},
                          {300, 8, 0, 100},   {301, 9, 0, 150}};
    openShop(1000, 10);
    // The expected balances add up over the loop: gold goes 1000, 1500, 6600 and so on, so a wrong
    // or doubled credit shows at its own pack.
    int gold = 1000, diamonds = 10;
    for (const Case& c : cases) {
        h.java.payments.clear();
        tap(shop, c.tag);
        ASSERT_EQ(h.java.payments, std::vector<int>{c.payIndex}) << "pack " << c.tag;
        EXPECT_TRUE(shop->paymentPending()) << c.tag;
        post("Fuc0");
        gold += c.gold;
        diamonds += c.diamonds;
        EXPECT_EQ(app_()->gold, gold) << c.tag;
        EXPECT_EQ(app_()->diamonds, diamonds) << c.tag;
        EXPECT_EQ(savedGold(), gold) << c.tag;
        EXPECT_EQ(savedDiamonds(), diamonds) << c.tag;
        post("Fuc0");  // one answer, one credit
        EXPECT_EQ(app_()->gold, gold) << c.tag;
        EXPECT_EQ(app_()->diamonds, diamonds) << c.tag;
    }
    // Ten packs got twenty success answers, so a count of ten shows that the repeated answers did
    // not even reach the log line.
    EXPECT_EQ(h.log.count("QM_Gold::BuyGoldY"), 10u) << "diamonds log the gold text too";
    EXPECT_TRUE(h.audio.calls.empty()) << "a purchase plays nothing";
}

TEST_F(Gold, AFailedPaymentCreditsNothingAndTheNextPackCanBeBought) {
    openShop(1000, 10);
    for (int tag : {207, 301}) {
        tap(shop, tag);
        post("Fuc1");
        EXPECT_FALSE(shop->paymentPending()) << tag;
    }
    EXPECT_EQ(h.log.count("QM_Gold::BuyGoldN"), 2u);
    post("Fuc0");  // nothing is pending: nothing to credit
    EXPECT_EQ(app_()->gold, 1000);
    EXPECT_EQ(app_()->diamonds, 10);
    EXPECT_EQ(savedGold(), 1000);
    EXPECT_EQ(savedDiamonds(), 10);
    EXPECT_FALSE(h.log.contains("QM_Gold::BuyGoldY"));

    tap(shop, 207);
    // This test never clears the list, so it holds the two failed payments as well as the new one.
    EXPECT_EQ(h.java.payments, (std::vector<int>{7, 9, 7}));
    post("Fuc0");
    // 1000 + 210000. Had the earlier failed payment for the same pack been kept and credited too,
    // this would be 421000.
    EXPECT_EQ(savedGold(), 211000);
}

TEST_F(Gold, APackFiresOnlyWhenTheTouchBeginsAndEndsOnIt) {
    openShop();
    struct Case {
        const char* what;
        int from, to;  // tags; -1: empty shop floor
    };
    const Case cases[] = {{"gold pack to gold pack", 200, 201},
                          {"gold pack to diamond pack", 207, 300},
                          {"diamond pack to the close button", 301, QM_Gold::kCloseTag},
                          {"pack to nowhere", 203, -1},
                          {"nowhere to a pack", -1, 203}};
    for (const Case& c : cases) {
        // A negative tag stands for a point in the corner of the window, away from the buttons, so
        // one loop covers touches that begin or end on nothing.
        const kite::Vec2 from = c.from < 0 ? kite::Vec2{5, 5} : at(shop, c.from);
        const kite::Vec2 to = c.to < 0 ? kite::Vec2{5, 5} : at(shop, c.to);
        h.press(from);
        if (c.from >= 0) {
            EXPECT_TRUE(button(shop, c.from)->pressed) << c.what;
            EXPECT_EQ(button(shop, c.from)->color(), (kite::Rgb{150, 150, 150})) << c.what;
        }
        h.move(to);
        h.release(to);
        // One case ends on the close button. If that closed the shop, the later cases would have
        // no buttons to press, so the test stops here.
        ASSERT_FALSE(closed(shop)) << c.what;
        if (c.from >= 0) {
            EXPECT_FALSE(button(shop, c.from)->pressed) << c.what;
            EXPECT_EQ(button(shop, c.from)->color(), (kite::Rgb{255, 255, 255})) << c.what;
        }
        // The list is not cleared between cases, so a payment started by one of them stays visible
        // to the end.
        EXPECT_TRUE(h.java.payments.empty()) << c.what;
    }
    h.press(at(shop, 205));
    h.cancel();
    EXPECT_FALSE(button(shop, 205)->pressed) << "a lost finger restores the pack";
    EXPECT_TRUE(h.java.payments.empty()) << "and pays nothing";
}

// The answer credits the pack that was paid for: the packs start nothing more until it comes.
TEST_F(Gold, WhileAPaymentIsPendingThePacksStartNoOther) {
    openShop(1000, 10);
    tap(shop, 200);
    // These two taps fall while pack 200 waits for its answer. The list stays {0}, and the answer
    // then adds 500 for pack 200, not 210000 for pack 207.
    tap(shop, 207);
    tap(shop, 301);
    EXPECT_EQ(h.java.payments, std::vector<int>{0});
    post("Fuc0");
    EXPECT_EQ(savedGold(), 1500);
    EXPECT_EQ(savedDiamonds(), 10);
    post("Fuc0");
    post("Fuc1");
    EXPECT_EQ(app_()->gold, 1500) << "a second answer to one payment credits nothing";
    EXPECT_EQ(h.log.count("QM_Gold::BuyGoldY"), 1u);
    EXPECT_EQ(h.log.count("QM_Gold::BuyGoldN"), 0u);

    tap(shop, 301);
    EXPECT_EQ(h.java.payments, (std::vector<int>{0, 9}));
}

// While a payment waits the shop says so and dims its packs, until the answer comes either way; a
// shop opened while one waits says so at once.
TEST_F(Gold, ThePendingPaymentShowsUntilItsAnswer) {
    openShop(1000, 10);
    EXPECT_EQ(text(shop->childByTag(QM_Gold::kStatusTag)), "");
    for (const char* answer : {"Fuc0", "Fuc1"}) {
        tap(shop, QM_Gold::kGoldPackTag + 2);
        EXPECT_EQ(text(shop->childByTag(QM_Gold::kStatusTag)), "Waiting for the payment...") << answer;
        EXPECT_EQ(shop->childByTag(QM_Gold::kDiamondPackTag + 1)->opacity(), QM_Gold::kDimmed) << answer;
        EXPECT_EQ(shop->childByTag(QM_Gold::kCloseTag)->opacity(), 255) << "the way out is never dimmed";
        post(answer);
        h.advanceSeconds(0.2);
        EXPECT_EQ(text(shop->childByTag(QM_Gold::kStatusTag)), "") << answer;
        EXPECT_EQ(shop->childByTag(QM_Gold::kGoldPackTag)->opacity(), 255) << answer;
    }
    tap(shop, QM_Gold::kGoldPackTag);
    tap(shop, QM_Gold::kCloseTag);
    QM_Gold* again = open(QM_Gold::createNode(), dialog_z::kDialog);
    EXPECT_EQ(text(again->childByTag(QM_Gold::kStatusTag)), "Waiting for the payment...");
}

// No real money for goods that would vanish with the run: the Java side is not asked, the shop says why.
TEST_F(Gold, WhileProgressIsNotKeptTheShopSaysItCannotTakeAPayment) {
    auto owner = kite::KeyValueStore::open(h.saveFile());  // another program holds the save
    ASSERT_TRUE(owner);
    openShop();
    ASSERT_FALSE(app_()->keepsProgress());
    EXPECT_EQ(text(shop->childByTag(QM_Gold::kStatusTag)), "");
    tap(shop, QM_Gold::kDiamondPackTag);
    EXPECT_TRUE(h.java.payments.empty());
    EXPECT_EQ(text(shop->childByTag(QM_Gold::kStatusTag)),
              "Progress cannot be saved now, so no payment is taken.");
    EXPECT_FALSE(app_()->payments.pending());
}

TEST_F(Gold, ClosingAsksForTheBalancesAndALateAnswerIsStillCredited) {
    openShop(1000, 10);
    tap(shop, 203);
    // The log is emptied after the purchase, so the "exit" line looked for below comes from the
    // closing.
    h.log.clear();
    tap(shop, QM_Gold::kCloseTag);
    EXPECT_TRUE(played("click.wav"));
    EXPECT_TRUE(h.log.contains("exit"));
    EXPECT_EQ(heard["RefrushGold"], 1);
    ASSERT_TRUE(closed(shop));

    // The emptied shop takes no touches: the main menu under it answers again.
    kite::Node* startButton = host()->childByTag(QM_Menu::kStartTag);
    ASSERT_NE(startButton, nullptr);
    h.tap(h.centreOf(startButton->children().at(0)));
    EXPECT_TRUE(h.log.contains("menuRole"));

    // The payment was started before the shop closed, and its answer still adds 1000 + 23000 =
    // 24000 to both the record and the store.
    post("Fuc0");
    EXPECT_EQ(app_()->gold, 24000);
    EXPECT_EQ(savedGold(), 24000);
    EXPECT_EQ(heard["RefrushGold"], 1) << "only closing asks for a redraw";
}

// A shop closed while its payment waits and opened again offers no second one, and each answer
// settles only the payment it answers, in either order.
TEST_F(Gold, AReopenedShopWaitsForThePaymentOfTheOneBefore) {
    struct Case {
        bool firstApproved;
        int gold;  // from 1000, after pack 0 (500) is answered and the reopened shop's pack 1 (5100)
    };
    for (const Case c : {Case{false, 6100}, Case{true, 6600}}) {
        endRun();
        removeSave();
        h.java.payments.clear();
        openShop(1000, 10);
        tap(shop, 200);
        tap(shop, QM_Gold::kCloseTag);
        shop = open(QM_Gold::createNode(), dialog_z::kDialog);
        ASSERT_TRUE(shop->paymentPending());
        tap(shop, 201);
        EXPECT_EQ(h.java.payments, std::vector<int>{0}) << "no second payment while the first waits";

        if (c.firstApproved)
            game_runtime::paymentSucceeded(0);
        else
            game_runtime::paymentFailed(0);
        game_runtime::paymentFailed(1);  // no payment of pack 1 was asked for: it settles nothing
        EXPECT_EQ(savedGold(), c.firstApproved ? 1500 : 1000);
        tap(shop, 201);
        EXPECT_EQ(h.java.payments, (std::vector<int>{0, 1}));
        game_runtime::paymentFailed(0);  // an old answer again: pack 1's payment still waits
        ASSERT_TRUE(shop->paymentPending());
        game_runtime::paymentSucceeded(1);
        EXPECT_EQ(savedGold(), c.gold);
        EXPECT_FALSE(shop->paymentPending());
    }
}

TEST_F(Gold, AnAnswerFromAnotherThreadIsCreditedOnceAtTheNextFrame) {
    openShop(1000, 10);
    tap(shop, 300);
    std::thread payer([] { game_runtime::paymentSucceeded(); });
    payer.join();
    EXPECT_EQ(app_()->diamonds, 10) << "the answer waits for the main thread";
    h.advanceFrames(1);
    EXPECT_EQ(app_()->diamonds, 110);
    EXPECT_EQ(savedDiamonds(), 110);
    h.advanceFrames(10);
    EXPECT_EQ(app_()->diamonds, 110);
    EXPECT_EQ(heard["Fuc0"], 1);
}

// The shop comes before the purchase and tip dialogs, even one opened after it.
TEST_F(Gold, TheShopTakesEveryTouchBeforeTheDialogsAndItsKeysOnlyLog) {
    // Enough gold for the purchase tried below, which costs 10000, so a lack of gold cannot be
    // what stops the first tap.
    openShop(20000);
    auto* buy = open(QM_BUY::createNode(0), dialog_z::kTopDialog);
    ASSERT_NE(buy, nullptr);
    tap(buy, QM_BUY::kConfirmTag);
    EXPECT_EQ(app_()->gold, 20000) << "the purchase dialog under the shop heard the tap";
    EXPECT_EQ(heard["addBuyUI"], 0);

    h.keyBack();
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    EXPECT_FALSE(closed(shop)) << "the keys leave the shop open";
    EXPECT_TRUE(h.java.payments.empty());

    tap(shop, QM_Gold::kCloseTag);
    // The same tap as before, now with the shop closed. It takes 10000 of the 20000, which shows
    // that only the open shop kept the dialog from hearing it.
    tap(buy, QM_BUY::kConfirmTag);
    EXPECT_EQ(app_()->gold, 10000) << "with the shop closed the purchase dialog answers";
}

}  // namespace
