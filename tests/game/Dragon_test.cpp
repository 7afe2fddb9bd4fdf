// The dragon screen: its cards and pages, buying with diamonds, choosing the dragon that flies, the
// tip of short diamonds with its way to the gold shop, and the battle flying the chosen dragon.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/RefCounted.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_TS.h"
#include "tests/game/BattleFixture.h"

namespace {

// Drives the dragon screen by taps, as a player would, and checks both the running app's values
// and the stored save. A test seeds and starts a game, opens the screen with openDragons, then
// finds cards, marks and buttons through the lookup helpers, which are needed because several tags
// are shared.
struct Dragons : BattleFixture {
    // A save of an earlier run with these diamonds and dragons owned, the daily reward collected.
    void startWith(int diamonds, std::initializer_list<int> owned = {}, int chosen = 0) {
        // The save is written before the start, so that the game comes up with these values.
        seed(diamonds, owned, chosen);
        start();
    }
    // Writes the save without starting the game, for the test that must have the start itself
    // inside the run it kills.
    void seed(int diamonds, std::initializer_list<int> owned = {}, int chosen = 0) {
        seedCollectedToday([&](kite::KeyValueStore& s) {
            s.setInt("info_total_diamond", diamonds);
            // Dragon 0 needs no entry here: a fresh game owns it already.
            for (int d : owned) s.setBool("role_open" + std::to_string(d), true);
            s.setInt("role_index", chosen);
        });
    }

    QM_Dragon* openDragons() {
        h.director().replace(QM_Dragon::scene(), 0.5f);
        // Outlasts the 0.5 s transition, so the dragon screen is the running scene when it is
        // returned.
        h.advanceSeconds(0.6);
        // Sounds and log lines from the start and the transition are dropped. Tests that look for
        // the screen's name in the log after leaving it depend on this.
        h.audio.calls.clear();
        h.log.clear();
        return running<QM_Dragon>();
    }

    // A picture or label of a card by its tag; the buttons' tags overlap the marks' (buy 11 and in use 11).
    template <class T = kite::Sprite>
    static T* mark(kite::Node* card, int tag) {
        // Both type and tag must match, so a button with the same number is passed over. A null
        // result means the mark is absent, which the tests use as a finding of its own.
        for (kite::Node* n : card->children())
            if (auto* found = dynamic_cast<T*>(n); found && n->tag() == tag) return found;
        return nullptr;
    }
    // Looks the card up afresh on each call. Choosing a dragon rebuilds the cards, so a pointer
    // taken before it must not be used afterwards.
    kite::Node* card(QM_Dragon* s, int dragon) {
        return s->cardLayer->childByTag(QM_Dragon::kCardTag + dragon);
    }
    // The screen's own buttons sharing a tag (the close and the gold plus button are both 10).
    std::vector<kite::Node*> screenButtons(QM_Dragon* s, int tag) {
        // Keeps the order of the screen's children: for the shared tag the close button comes
        // first and the gold plus button last, hence front and back in the tests.
        std::vector<kite::Node*> out;
        for (kite::Node* child : s->children())
            if (child->tag() == tag && dynamic_cast<kite::Menu*>(child)) out.push_back(child);
        return out;
    }
};

TEST_F(Dragons, AFreshGameOwnsAndFliesOnlyTheFirstDragonAndPricesTheOthers) {
    // Set before the start, so that the game comes up in Chinese.
    h.java.language = "zh";
    start();
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    // The frame tells the state of a card: dra_ui1.png for an owned dragon, dra_ui2.png for a
    // locked one.
    const struct {
        int dragon;
        const char* cardFrame;
        const char* skill;
    } cards[] = {{0, "dra_ui1.png", "技能：贯穿火球"},
                 {1, "dra_ui2.png", "技能：冰冻减速"},
                 {2, "dra_ui2.png", "技能：多重电球"},
                 {3, "dra_ui2.png", "技能：定身黑洞"}};
    for (const auto& c : cards) {
        auto* cd = dynamic_cast<kite::Sprite*>(card(s, c.dragon));
        ASSERT_NE(cd, nullptr) << c.dragon;
        EXPECT_EQ(cd->resourceName(), c.cardFrame) << c.dragon;
        EXPECT_EQ(text(cd->childByTag(QM_Dragon::kSkillTag)), c.skill) << c.dragon;
        // Hidden on all four cards for two reasons: the first dragon is already in use, and the
        // others are not owned.
        EXPECT_FALSE(shown(cd->childByTag(QM_Dragon::kChooseTag + c.dragon))) << c.dragon;
        const bool locked = c.dragon != 0;
        // The in-use mark and the buy button exclude each other here: dragon 0 has only the mark,
        // the rest only the button.
        EXPECT_EQ(mark(cd, QM_Dragon::kInUseTag) != nullptr, !locked) << c.dragon;
        EXPECT_EQ(cd->childByTag(QM_Dragon::kBuyTag + c.dragon) != nullptr, locked) << c.dragon;
        kite::Sprite* lock = mark(cd, QM_Dragon::kLockTag);
        // A missing lock reads as an empty name, so one comparison covers both the owned and the
        // locked cards.
        EXPECT_EQ(lock ? lock->resourceName() : "", locked ? "dra_ui5.png" : "") << c.dragon;
    }
    // Starts at dragon 1, hence the index d - 1: dragon 2 costs prices[1], which is 800.
    const int prices[] = {700, 800, 1000};
    for (int d = 1; d <= 3; ++d)
        EXPECT_EQ(text(mark<kite::TextLabel>(card(s, d), QM_Dragon::kPriceTag)),
                  std::to_string(prices[d - 1]))
            << d;
    EXPECT_EQ(text(s->childByTag(QM_Dragon::kDiamondTag)), "100");
}

TEST_F(Dragons, WithoutALanguageTheSkillsReadInEnglish) {
    start();
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    const char* skills[] = {"Skill: piercing fireball", "Skill: freezing slow", "Skill: chain lightning",
                            "Skill: holding black hole"};
    // The fourth card is hidden on the first page, yet it is already built and its text can be
    // read.
    for (int d = 0; d < 4; ++d) EXPECT_EQ(text(card(s, d)->childByTag(QM_Dragon::kSkillTag)), skills[d]) << d;
}

TEST_F(Dragons, ThePagesShowThreeCardsAtTheSamePlaces) {
    startWith(0);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    // Measured down from the top edge, so the expected height follows the window's size.
    const float y = h.director().winSize().height - 210;
    kite::Node* left = s->childByTag(QM_Dragon::kLeftArrowTag);
    kite::Node* right = s->childByTag(QM_Dragon::kRightArrowTag);
    ASSERT_TRUE(left && right);
    // The null arrow stands for the page shown on opening. Page 0 holds dragons 0 to 2 and hides
    // 3; page 1 holds 1 to 3 and hides 0.
    const struct {
        kite::Node* arrow;
        int page;
        int hidden;
    } steps[] = {{nullptr, 0, 3}, {right, 1, 0}, {left, 0, 3}};
    for (const auto& step : steps) {
        if (step.arrow) {
            h.audio.calls.clear();
            tapButton(step.arrow);
            EXPECT_TRUE(played("click.wav")) << step.page;
        }
        EXPECT_EQ(s->page, step.page);
        // Just one arrow shows at a time, the one that leads to the other page.
        EXPECT_EQ(left->isVisible(), step.page == 1);
        EXPECT_EQ(right->isVisible(), step.page == 0);
        EXPECT_FALSE(card(s, step.hidden)->isVisible()) << step.page;
        const float xs[] = {78, 388, 698};
        for (int j = 0; j < 3; ++j) {
            // Place j holds dragon page + j: on page 1 the first place, at x 78, belongs to dragon
            // 1.
            kite::Node* c = card(s, step.page + j);
            EXPECT_TRUE(c->isVisible()) << step.page << " " << j;
            EXPECT_EQ(c->position(), (kite::Vec2{xs[j], y})) << step.page << " " << j;
        }
    }
}

TEST_F(Dragons, ExactlyThePriceBuysTheDragonWithoutChoosingIt) {
    // The price of dragon 1 to the diamond, so the balance must come out at exactly zero.
    startWith(700);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    tapButton(card(s, 1)->childByTag(QM_Dragon::kBuyTag + 1));

    EXPECT_TRUE(played("buy_item.wav"));
    EXPECT_EQ(app_()->diamonds, 0);
    EXPECT_EQ(store().getInt("info_total_diamond"), 0);
    EXPECT_TRUE(app_()->roleOpen[1]);
    EXPECT_TRUE(store().getBool("role_open1"));
    // Buying leaves the choice alone, both in memory and in the save.
    EXPECT_EQ(app_()->roleIndex, 0);
    EXPECT_EQ(store().getInt("role_index"), 0);
    EXPECT_EQ(text(s->childByTag(QM_Dragon::kDiamondTag)), "0");

    // Looked up again after the purchase, so that the card as it now stands is checked.
    auto* bought = dynamic_cast<kite::Sprite*>(card(s, 1));
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->resourceName(), "dra_ui1.png");
    EXPECT_TRUE(shown(bought->childByTag(QM_Dragon::kChooseTag + 1)));
    EXPECT_EQ(bought->childByTag(QM_Dragon::kLockTag), nullptr) << "no lock, no price";
    EXPECT_EQ(bought->childByTag(QM_Dragon::kBuyTag + 1), nullptr);
    EXPECT_EQ(mark(bought, QM_Dragon::kInUseTag), nullptr);
    EXPECT_NE(mark(card(s, 0), QM_Dragon::kInUseTag), nullptr) << "the first dragon still flies";

    // A new run has only the save to go by, which shows that the purchase was really written.
    restart();
    EXPECT_TRUE(app_()->roleOpen[1]);
    EXPECT_EQ(app_()->diamonds, 0);
}

// Paying and owning commit together: a purchase killed at any commit leaves both or neither.
TEST_F(Dragons, APurchaseKilledAtAnyCommitLeavesBothOrNeither) {
    int kill = 1;
    // Kills the run at its first commit, then at its second, and so on, until kill exceeds the
    // number of commits and the run finishes. Every commit of the run has then been tried once.
    for (bool finished = false; !finished; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill));
        // Each round begins from the same save of 700 diamonds and no dragon, whatever the last
        // round left behind.
        removeSave();
        seed(700);
        endRun();
        finished = runKilledAt(kill, [&] {
            start();
            QM_Dragon* s = openDragons();
            ASSERT_NE(s, nullptr);
            tapButton(card(s, 1)->childByTag(QM_Dragon::kBuyTag + 1));
        });
        const bool owned = store().getBool("role_open1");
        // The two entries must agree: 0 diamonds with the dragon, 700 without it. A mix would mean
        // that payment and ownership were stored apart.
        EXPECT_EQ(store().getInt("info_total_diamond"), owned ? 0 : 700);
        // A killed run must not own the dragon and a finished one must, so the loop cannot pass
        // without a purchase having gone through.
        EXPECT_EQ(owned, finished);
        endRun();
    }
}

// One diamond short, or none at all: the tip of short diamonds opens silently and nothing changes.
TEST_F(Dragons, ShortDiamondsOpenTheTipSilently) {
    // The first three cases lie one below the prices 700, 800 and 1000; the last has nothing at
    // all.
    const struct { int diamonds, dragon; } cases[] = {{699, 1}, {799, 2}, {999, 3}, {0, 1}};
    for (const auto& c : cases) {
        startWith(c.diamonds);
        QM_Dragon* s = openDragons();
        ASSERT_NE(s, nullptr);
        // Dragon 3 is hidden on the opening page, so its buy button can be tapped only after
        // turning the page.
        if (c.dragon == 3) tapButton(s->childByTag(QM_Dragon::kRightArrowTag));
        // The page arrow clicks too. Clearing here makes the silence checked below that of the buy
        // button alone.
        h.audio.calls.clear();
        tapButton(card(s, c.dragon)->childByTag(QM_Dragon::kBuyTag + c.dragon));

        auto* tip = openDialog<QM_TS>(s);
        ASSERT_NE(tip, nullptr) << c.diamonds;
        EXPECT_EQ(tip->kind, 10);
        EXPECT_EQ(tip->zOrder(), 2000000);
        EXPECT_TRUE(h.audio.calls.empty()) << c.diamonds;
        // Memory and save are both checked, so a refusal that touched just one of them would show.
        EXPECT_EQ(app_()->diamonds, c.diamonds);
        EXPECT_EQ(store().getInt("info_total_diamond"), c.diamonds);
        EXPECT_FALSE(app_()->roleOpen[c.dragon]);
        EXPECT_FALSE(store().getBool("role_open" + std::to_string(c.dragon)));
        endRun();
    }
}

TEST_F(Dragons, ChoosingMovesTheInUseMarkAndKeepsThePage) {
    // No diamonds are needed, since choosing an owned dragon is free. Dragon 2 stays locked for
    // comparison.
    startWith(0, {1, 3});
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    tapButton(s->childByTag(QM_Dragon::kRightArrowTag));
    h.audio.calls.clear();
    tapButton(card(s, 3)->childByTag(QM_Dragon::kChooseTag + 3));

    EXPECT_TRUE(played("click.wav"));
    EXPECT_EQ(app_()->roleIndex, 3);
    EXPECT_EQ(store().getInt("role_index"), 3);
    // The cards are rebuilt after the choice, and the rebuild must not fall back to the first
    // page.
    EXPECT_EQ(s->page, 1);
    EXPECT_FALSE(card(s, 0)->isVisible());
    // An owned dragon shows either the mark or the choose button, never both; the locked dragon 2
    // shows neither.
    const struct {
        int dragon;
        bool inUse, choose;
    } marks[] = {{0, false, true}, {1, false, true}, {2, false, false}, {3, true, false}};
    for (const auto& m : marks) {
        kite::Node* c = card(s, m.dragon);
        EXPECT_EQ(mark(c, QM_Dragon::kInUseTag) != nullptr, m.inUse) << m.dragon;
        kite::Node* choose = c->childByTag(QM_Dragon::kChooseTag + m.dragon);
        // The choose button is present on every card, even a locked one. Only its visibility
        // changes, so a null here is an error and not a state.
        ASSERT_NE(choose, nullptr) << m.dragon;
        EXPECT_EQ(choose->isVisible(), m.choose) << m.dragon;
    }
    EXPECT_EQ(s->cardLayer->children().size(), 4u) << "the cards are rebuilt, not added again";
}

// The tip's offer opens the gold shop; closing the shop brings both balances up to date. Each
// observation lasts only while its dialog is open.
TEST_F(Dragons, TheTipLeadsToTheShopAndTheShopRefreshesTheBalances) {
    // Far below the 700 that dragon 1 costs, so the buy button opens the tip.
    startWith(10);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    tapButton(card(s, 1)->childByTag(QM_Dragon::kBuyTag + 1));
    auto* tip = openDialog<QM_TS>(s);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(observing(s, "addBuyGold"));
    h.tap(h.centreOf(tip->childByTag(QM_TS::kActionTag)));

    // Taking the offer ends this observation at once; the screen then waits for the shop's refresh
    // instead.
    EXPECT_FALSE(observing(s, "addBuyGold"));
    auto* shop = openDialog<QM_Gold>(s);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->zOrder(), 1000000);
    EXPECT_TRUE(observing(s, "RefrushGold"));

    // Changed directly in the app while the shop is open, so the new label texts show that closing
    // the shop makes the screen read the balances again.
    app_()->gold = 12345;
    app_()->diamonds = 160;
    h.tap(h.centreOf(shop->childByTag(QM_Gold::kCloseTag)));
    EXPECT_EQ(text(s->childByTag(QM_Dragon::kGoldTag)), "12345");
    EXPECT_EQ(text(s->childByTag(QM_Dragon::kDiamondTag)), "160");
    EXPECT_FALSE(observing(s, "RefrushGold"));

    // A value that differs from the label's: if the screen still listened, the post would turn the
    // text into 1.
    app_()->gold = 1;
    post("RefrushGold");
    EXPECT_EQ(text(s->childByTag(QM_Dragon::kGoldTag)), "12345") << "the shop is closed: no longer heard";
}

TEST_F(Dragons, ClosingTheTipEndsItsObservation) {
    startWith(10);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    tapButton(card(s, 2)->childByTag(QM_Dragon::kBuyTag + 2));
    auto* tip = openDialog<QM_TS>(s);
    ASSERT_NE(tip, nullptr);
    h.tap(h.centreOf(tip->childByTag(QM_TS::kCloseTag)));
    EXPECT_EQ(openDialog<QM_TS>(s), nullptr);
    EXPECT_FALSE(observing(s, "addBuyGold"));
    // Posts the offer as another screen might. No shop may open, since the tip that was being
    // listened to is closed.
    post("addBuyGold");
    EXPECT_EQ(openDialog<QM_Gold>(s), nullptr) << "a later offer from elsewhere is not this screen's";

    // The screen takes touches again once the tip is gone.
    h.audio.calls.clear();
    tapButton(s->childByTag(QM_Dragon::kRightArrowTag));
    EXPECT_EQ(s->page, 1);
}

TEST_F(Dragons, BothPlusButtonsOpenTheSameShop) {
    startWith(0);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    // The gold plus shares its tag with the close button, and back picks the plus. The diamond
    // plus goes through the same lookup.
    for (int tag : {QM_Dragon::kGoldPlusTag, QM_Dragon::kDiamondPlusTag}) {
        auto plus = screenButtons(s, tag);
        ASSERT_FALSE(plus.empty()) << tag;
        tapButton(plus.back());
        auto* shop = openDialog<QM_Gold>(s);
        ASSERT_NE(shop, nullptr) << tag;
        EXPECT_EQ(shop->zOrder(), 1000000) << tag;
        h.tap(h.centreOf(shop->childByTag(QM_Gold::kCloseTag)));
        // The shop must be gone before the next round, or that round would find the old one and
        // prove nothing.
        EXPECT_EQ(openDialog<QM_Gold>(s), nullptr) << tag;
    }
}

// A screen removed while its tip or its shop is open listens to nothing afterwards.
TEST_F(Dragons, LeavingWithADialogOpenDropsItsObservation) {
    // The first case leaves with the tip open, the second takes the offer and leaves with the shop
    // open.
    const struct {
        bool takeOffer;
        const char* heard;
    } cases[] = {{false, "addBuyGold"}, {true, "RefrushGold"}};
    for (const auto& c : cases) {
        startWith(0);
        QM_Dragon* s = openDragons();
        ASSERT_NE(s, nullptr);
        tapButton(card(s, 1)->childByTag(QM_Dragon::kBuyTag + 1));
        auto* tip = openDialog<QM_TS>(s);
        ASSERT_NE(tip, nullptr);
        if (c.takeOffer) h.tap(h.centreOf(tip->childByTag(QM_TS::kActionTag)));
        // Makes sure the observation exists before leaving; otherwise its absence afterwards would
        // say nothing.
        ASSERT_TRUE(observing(s, c.heard)) << c.heard;

        // Keeps the screen alive once the director has dropped it, so that s can still be asked
        // about its observations.
        kite::RefPtr<QM_Dragon> kept(s);
        h.director().replace(QM_MeiZi::scene(), 0.5f);
        h.advanceSeconds(0.6);
        EXPECT_TRUE(h.log.contains("QM_Dragon"));
        // Both names are checked in both cases, whichever of them was being observed.
        EXPECT_FALSE(observing(s, "addBuyGold")) << c.heard;
        EXPECT_FALSE(observing(s, "RefrushGold")) << c.heard;
        endRun();
    }
}

TEST_F(Dragons, CloseGoesToTheCharacterScreenAndBackDoesNothing) {
    startWith(0);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    h.keyBack();
    // Longer than a screen change takes, so a change started by the back key would have finished
    // and been noticed.
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Dragon>(), s);
    EXPECT_EQ(h.java.exits, 0);

    auto close = screenButtons(s, QM_Dragon::kCloseTag);
    ASSERT_FALSE(close.empty());
    tapButton(close.front());
    EXPECT_TRUE(played("click.wav"));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_MeiZi>(), nullptr);
    EXPECT_TRUE(h.log.contains("QM_Dragon"));
}

// The dragon bought and chosen here is the one she rides after the game starts again: its special
// shot, every 31 updates for the ice dragon, and its magnet.
TEST_F(Dragons, TheBattleFliesTheChosenDragonAfterARestart) {
    startWith(700);
    QM_Dragon* s = openDragons();
    ASSERT_NE(s, nullptr);
    // Buying and choosing are two separate taps. The card is looked up again for the second, as it
    // changes with the purchase.
    tapButton(card(s, 1)->childByTag(QM_Dragon::kBuyTag + 1));
    tapButton(card(s, 1)->childByTag(QM_Dragon::kChooseTag + 1));
    ASSERT_EQ(app_()->roleIndex, 1);

    restart();
    EXPECT_EQ(app_()->roleIndex, 1);
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(hero()->magnetOn);
    hero()->setPosition(300, 300);
    // Starts the count from zero, so that 31 updates make up one full interval.
    g->dragonShotTick = 0;
    updates(31);
    // The range takes in kinds 100 to 103, so a shot of another dragon would be found too and fail
    // on its kind.
    auto shots = bullets(100, 103);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0]->kind, 101);
}

}  // namespace
