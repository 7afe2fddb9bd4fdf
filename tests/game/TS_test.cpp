// The tip dialog: its message by kind, the action that leads to the gold shop, and the opener told
// when the tip goes without asking for the shop.
#include "engine/scene/Sprite.h"
#include "game/screens/QM_TS.h"
#include "game/ui/DialogZ.h"
#include "tests/game/DialogFixture.h"

namespace {

// Opens the tip dialog over the menu in each of its kinds and follows the two ways it can go: to
// the gold shop or away without it. openTip resets both counters, the opener's dismissals and the
// events heard, so a test can loop over kinds if it calls endRun between them. A tip must report
// exactly one outcome, either a shop request or a single dismissal, even when its screen goes
// first.
struct Tip : DialogFixture {
    QM_TS* tip = nullptr;
    int dismissals = 0;
    // A dialog still open goes with its screen here, while the count it reports to still lives.
    ~Tip() override { endRun(); }
    void openTip(int kind) {
        startOnTheMenu();
        dismissals = 0;
        heard.clear();
        tip = open(QM_TS::createNode(kind, [this] { ++dismissals; }), dialog_z::kTopDialog);
    }
};

struct Kind {
    int kind;
    const char* message;
    bool action;
};
constexpr Kind kKinds[] = {{0, "ts1.png", true}, {1, "ts1.png", true}, {10, "ts4.png", true}};

TEST_F(Tip, EachKindShowsItsMessageAndTheShopAction) {
    for (const Kind& k : kKinds) {
        openTip(k.kind);
        ASSERT_NE(tip, nullptr) << k.kind;
        kite::Node* panel = nullptr;
        for (kite::Node* n : tip->children())
            if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName() == "ts_bg.png") panel = s;
        ASSERT_NE(panel, nullptr) << k.kind;
        auto* message = dynamic_cast<kite::Sprite*>(panel->childByTag(QM_TS::kMessageTag));
        ASSERT_NE(message, nullptr) << k.kind;
        EXPECT_EQ(message->resourceName(), k.message) << k.kind;
        const kite::Size ps = panel->contentSize();
        EXPECT_EQ(message->position(), (kite::Vec2{ps.width / 2, ps.height - 120})) << k.kind;
        EXPECT_EQ(button(tip, QM_TS::kActionTag)->isVisible(), k.action) << k.kind;
        EXPECT_EQ(button(tip, QM_TS::kCloseTag)->position(),
                  (panel->position() + kite::Vec2{ps.width - 20, -20}));
        endRun();
    }
}

TEST_F(Tip, TheCloseButtonNeverAsksForTheShopAndTellsTheOpenerOnce) {
    for (const Kind& k : kKinds) {
        openTip(k.kind);
        tap(tip, QM_TS::kCloseTag);
        EXPECT_TRUE(closed(tip)) << k.kind;
        EXPECT_EQ(heard["addBuyGold"], 0) << k.kind;
        EXPECT_EQ(dismissals, 1) << k.kind;
        EXPECT_TRUE(h.log.contains("QM_TS")) << k.kind;
        // Closing has already told the opener, so neither this exit nor the one in endRun may
        // raise the count above 1.
        tip->onExit();  // an emptied tip may be exited once more
        endRun();
        EXPECT_EQ(dismissals, 1) << k.kind << ": a second exit, or the screen's, calls the opener no more";
    }
}

// Kind 1, over the purchase dialog, leads to the shop as the others do.
TEST_F(Tip, TheActionClosesTheTipAndAsksForTheShop) {
    for (int kind : {0, 1, 10}) {
        openTip(kind);
        ASSERT_TRUE(button(tip, QM_TS::kActionTag)->isVisible()) << kind;
        tap(tip, QM_TS::kActionTag);
        EXPECT_TRUE(closed(tip)) << kind;
        EXPECT_EQ(heard["addBuyGold"], 1) << kind;
        endRun();
        EXPECT_EQ(dismissals, 0) << kind << ": asking for the shop is not a dismissal";
        heard.clear();
    }
}

TEST_F(Tip, ATipRemovedWhileOpenTellsItsOpenerOnce) {
    openTip(10);
    // No button was pressed, so the dismissal can only come from the tip leaving with its screen.
    endRun();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(heard["addBuyGold"], 0);
}

}  // namespace
