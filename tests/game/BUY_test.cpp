// The purchase dialog: gold for a life slot or a bomb, the tip over it when the gold is short, and
// the opener told when it goes without a purchase.
#include "engine/scene/TextLabel.h"
#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_TS.h"
#include "game/ui/DialogZ.h"
#include "tests/game/DialogFixture.h"

namespace {

struct Buy : DialogFixture {
    QM_BUY* dialog = nullptr;
    int dismissals = 0;
    // A dialog still open goes with its screen here, while the count it reports to still lives.
    ~Buy() override { endRun(); }
    void openOffer(int kind, int gold) {
        startOnTheMenu(gold);
        dialog = open(QM_BUY::createNode(kind, [this] { ++dismissals; }), dialog_z::kTopDialog);
        h.audio.calls.clear();
    }
    // The tip the dialog opened over itself, while it is open.
    QM_TS* tip() { return openDialog<QM_TS>(dialog); }
    int savedGold() { return store().getInt("info_total_gold"); }
};

// In the language the Java side names: English by default and for any other, Chinese for a zh locale.
TEST_F(Buy, TheOfferTextSharesTheCancelTagAndTheLookupFindsTheButton) {
    struct Case {
        const char* language;
        int kind;
        const char* text;
    };
    const Case cases[] = {
        {"zh", 0, "购买生命上限＋1\n10000金币"},       {"zh_CN.UTF-8", 2, "购买生命上限＋1\n10000金币"},
        {"zh", 3, "购买全屏炸弹\n2000金币"},           {"none", 0, "One more life slot\n10000 gold"},
        {"en_GB", 3, "A full-screen bomb\n2000 gold"}, {"zu", 3, "A full-screen bomb\n2000 gold"}};
    for (const Case& c : cases) {
        h.java.language = c.language;
        openOffer(c.kind, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->kind, c.kind);
        EXPECT_NE(dynamic_cast<QM_Bsp*>(dialog->childByTag(QM_BUY::kTextTag)), nullptr) << c.kind;
        int texts = 0;
        for (kite::Node* n : dialog->children())
            if (auto* label = dynamic_cast<kite::TextLabel*>(n)) {
                ++texts;
                EXPECT_EQ(label->string(), c.text) << c.kind << " in " << c.language;
                EXPECT_EQ(label->tag(), QM_BUY::kTextTag);
                EXPECT_EQ(label->position().x, h.director().winSize().width / 2);
            }
        EXPECT_EQ(texts, 1) << c.kind;
        endRun();
    }
}

TEST_F(Buy, EnoughGoldBuysClosesAndPostsOnce) {
    struct Case {
        int kind, gold, left;
    };
    // Kinds 0, 1 and 2 cost 10000 and kind 3 costs 2000. A purse holding exactly the price is
    // enough and ends at 0; 25000 for kind 2 leaves 15000.
    const Case cases[] = {{0, 10000, 0}, {1, 10001, 1}, {2, 25000, 15000}, {3, 2000, 0}, {3, 9999, 7999}};
    for (const Case& c : cases) {
        openOffer(c.kind, c.gold);
        tap(dialog, QM_BUY::kConfirmTag);
        EXPECT_EQ(app_()->gold, c.left) << c.kind << " with " << c.gold;
        EXPECT_EQ(savedGold(), c.left) << c.kind << " with " << c.gold;
        EXPECT_EQ(heard["addBuyUI"], 1) << c.kind << " with " << c.gold;
        EXPECT_TRUE(played("buy_item.wav"));
        EXPECT_TRUE(closed(dialog));
        EXPECT_TRUE(h.log.contains("QM_BUY"));
        EXPECT_EQ(tip(), nullptr);
        endRun();  // the screen goes with the closed dialog on it
        EXPECT_EQ(dismissals, 0) << "a purchase is not a dismissal";
        dismissals = 0;
        // The count of addBuyUI must be 1 in each pass, so the previous purchase's notification
        // has to go.
        heard.clear();
    }
}

TEST_F(Buy, ShortGoldOpensTheTipOverTheDialogAndSpendsNothing) {
    struct Case {
        int kind, gold;
    };
    // Two purses are one coin below the price, 9999 against 10000 and 1999 against 2000, and one
    // is empty.
    for (const Case& c : {Case{0, 9999}, Case{2, 0}, Case{3, 1999}}) {
        openOffer(c.kind, c.gold);
        tap(dialog, QM_BUY::kConfirmTag);
        QM_TS* t = tip();
        ASSERT_NE(t, nullptr) << c.kind << " with " << c.gold;
        EXPECT_EQ(t->kind, 1);
        EXPECT_EQ(t->zOrder(), dialog_z::kTopDialog);
        EXPECT_EQ(app_()->gold, c.gold);
        EXPECT_EQ(savedGold(), c.gold);
        EXPECT_EQ(heard["addBuyUI"], 0);
        EXPECT_FALSE(played("buy_item.wav"));
        EXPECT_FALSE(closed(dialog)) << "the dialog stays under the tip";
        EXPECT_EQ(dismissals, 0);
        endRun();
        // The dialog was still open when the run ended, which counted as a dismissal; left at 1,
        // it would fail the next pass.
        dismissals = 0;
    }
}

TEST_F(Buy, TheTipTakesTheTouchesFirstAndAfterItClosesTheDialogAnswersAgain) {
    openOffer(0, 9999);
    tap(dialog, QM_BUY::kConfirmTag);
    QM_TS* t = tip();
    ASSERT_NE(t, nullptr);

    app_()->gold = 10000;
    // The tip's action lies over both of the dialog's buttons and takes their taps.
    tap(dialog, QM_BUY::kCancelTag);
    EXPECT_EQ(dismissals, 0) << "the cancel under the tip heard the tap";
    EXPECT_EQ(app_()->gold, 10000);
    EXPECT_EQ(heard["addBuyGold"], 1);
    EXPECT_EQ(tip(), nullptr);
    QM_Gold* shop = openDialog<QM_Gold>(dialog);
    ASSERT_NE(shop, nullptr);
    tap(shop, QM_Gold::kCloseTag);
    EXPECT_FALSE(closed(dialog));
    tap(dialog, QM_BUY::kConfirmTag);
    EXPECT_EQ(app_()->gold, 0);
    EXPECT_EQ(heard["addBuyUI"], 1);
}

// The short-gold tip leads to the gold shop over the dialog; the dialog stays for the purchase, and a
// second short Buy offers the shop again.
TEST_F(Buy, TheTipOpensTheShopOverTheDialogWhichStaysForThePurchase) {
    openOffer(3, 1999);
    for (int round = 0; round < 2; ++round) {
        tap(dialog, QM_BUY::kConfirmTag);
        ASSERT_NE(tip(), nullptr) << round;
        tap(tip(), QM_TS::kActionTag);
        QM_Gold* shop = openDialog<QM_Gold>(dialog);
        ASSERT_NE(shop, nullptr) << "round " << round << ": no shop from the tip";
        EXPECT_GT(shop->zOrder(), dialog_z::kTopDialog) << "over the dialog and its tip";
        EXPECT_FALSE(closed(dialog));
        tap(shop, QM_Gold::kCloseTag);
        EXPECT_TRUE(closed(shop));
        EXPECT_EQ(dismissals, 0) << round;
    }
    app_()->gold = 2000;  // as a gold pack bought in the shop leaves it
    tap(dialog, QM_BUY::kConfirmTag);
    EXPECT_EQ(heard["addBuyUI"], 1) << "the dialog sells once the gold is there";
    EXPECT_EQ(app_()->gold, 0);
}

TEST_F(Buy, CancelSpendsAndPostsNothingAndTellsTheOpenerOnce) {
    openOffer(3, 5000);
    tap(dialog, QM_BUY::kCancelTag);
    EXPECT_TRUE(closed(dialog));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(app_()->gold, 5000);
    EXPECT_EQ(savedGold(), 5000);
    EXPECT_EQ(heard["addBuyUI"], 0);
    EXPECT_TRUE(h.log.contains("QM_BUY"));
    h.tap(h.centreOf(host()->childByTag(QM_Menu::kStartTag)->children().at(0)));
    EXPECT_TRUE(h.log.contains("menuRole")) << "the closed dialog no longer takes touches";
    dialog->onExit();  // an emptied dialog may be exited once more
    endRun();
    EXPECT_EQ(dismissals, 1) << "a second exit, or the screen's, calls the opener no more";
}

TEST_F(Buy, ADialogRemovedWhileOpenTellsItsOpenerOnce) {
    // The purse covers the price, so the missing addBuyUI shows that removal itself buys nothing.
    openOffer(1, 10000);
    endRun();  // the screen goes with the dialog still open on it
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(heard["addBuyUI"], 0);
}

TEST_F(Buy, OnlyATouchThatBeginsAndEndsOnAButtonFiresIt) {
    openOffer(0, 10000);
    struct Case {
        const char* what;
        int from, to;
    };
    // Both directions matter: firing on the release alone would buy in the first case, and firing
    // on the press alone would buy in the second.
    for (const Case& c : {Case{"cancel to confirm", QM_BUY::kCancelTag, QM_BUY::kConfirmTag},
                          Case{"confirm to cancel", QM_BUY::kConfirmTag, QM_BUY::kCancelTag}}) {
        h.press(at(dialog, c.from));
        EXPECT_TRUE(button(dialog, c.from)->pressed) << c.what;
        h.move(at(dialog, c.to));
        h.release(at(dialog, c.to));
        // The second case reuses this same dialog, so the test stops here if the first one closed
        // it.
        ASSERT_FALSE(closed(dialog)) << c.what;
        EXPECT_FALSE(button(dialog, c.from)->pressed) << c.what;
        EXPECT_EQ(button(dialog, c.from)->color(), (kite::Rgb{255, 255, 255})) << c.what;
        EXPECT_EQ(app_()->gold, 10000) << c.what;
    }
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(heard["addBuyUI"], 0);
}

// Where the buttons overlap, only the first under the finger (cancel) is pressed.
TEST_F(Buy, OnlyTheFirstButtonUnderTheFingerIsPressed) {
    openOffer(0, 10000);
    QM_Bsp* cancel = button(dialog, QM_BUY::kCancelTag);
    QM_Bsp* confirm = button(dialog, QM_BUY::kConfirmTag);
    // With both buttons at one position, a press at the cancel button's place lies on confirm as
    // well.
    confirm->setPosition(cancel->position());
    h.press(at(dialog, QM_BUY::kCancelTag));
    EXPECT_TRUE(cancel->pressed);
    EXPECT_FALSE(confirm->pressed);
    EXPECT_EQ(confirm->color(), (kite::Rgb{255, 255, 255}));
    h.release(at(dialog, QM_BUY::kCancelTag));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(app_()->gold, 10000);
    EXPECT_EQ(heard["addBuyUI"], 0);
}

}  // namespace
