// The character screen: its layout, the weapon upgrade, bombs and life slots bought through the
// purchase dialog, the tip on short gold, the gold shop and its refreshed balances, the ways on, and
// the Back key handed to the Java side.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Set.h"
#include "game/screens/QM_TS.h"
#include "game/state/SavedFields.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"
#include "tests/game/GameFixture.h"

using kite::Vec2;

namespace {

// Positions below are written as kH minus the distance from the top edge, because y grows upward:
// {5, kH - 100} is the point 5 from the left at y = 540.
constexpr float kH = 640;

// Tests tap the buttons and then look in four places: the labels on the screen, the record in
// app_(), the store, and the log with the recorded sounds.
struct MeiZiTest : GameFixture {
    // The character screen as the main menu's start button opens it, with the record prepared first.
    QM_MeiZi* open(const std::function<void(QM_App&)>& prepare = {}) {
        startOnTheCharacterScreen(prepare);
        // Drops what the way here played and logged, so that effects() can be compared with exact
        // lists and a log search finds lines written after the screen opened.
        h.audio.calls.clear();
        h.log.clear();
        return running<QM_MeiZi>();
    }
    // Taps a dialog's button by tag. The ASSERTs end this helper and not the calling test, so a
    // missing dialog, such as a null from openDialog, is reported without being dereferenced here.
    void tapBsp(kite::Node* dialog, int tag) {
        ASSERT_NE(dialog, nullptr);
        kite::Node* b = dialog->childByTag(tag);
        ASSERT_NE(b, nullptr) << tag;
        h.tap(h.centreOf(b));
    }
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (auto& c : h.audio.calls)
            if (c.op == "effect") out.push_back(c.name);
        return out;
    }
    // The buttons of the life-slot layer, by tag.
    std::vector<int> slotButtons(QM_MeiZi* m) {
        // A button's tag is 10 plus its slot, counted from 0. Owned slots are plain sprites and
        // are skipped, so two owned slots out of five give {12, 13, 14}.
        std::vector<int> tags;
        for (kite::Node* n : m->lifeSlots->children())
            if (dynamic_cast<kite::Menu*>(n)) tags.push_back(n->tag());
        return tags;
    }
    // The button menu whose picture is the frame.
    kite::Node* buttonShowing(kite::Node* parent, const char* picture) {
        for (kite::Node* n : parent->children()) {
            // Several buttons share tag 1, so they are told apart by the picture of the menu's
            // first item. Menus without children are passed over before children()[0] is read, and
            // the first match wins: for a picture used twice, such as game_ui1.png, go by the
            // tags.
            if (!dynamic_cast<kite::Menu*>(n) || n->children().empty()) continue;
            auto* item = dynamic_cast<kite::MenuButton*>(n->children()[0]);
            auto* normal = item ? dynamic_cast<kite::Sprite*>(item->normalImage()) : nullptr;
            if (normal && normal->resourceName() == picture) return n;
        }
        return nullptr;
    }
    int commits = 0;
    void countCommits() {
        // The hook counts from here on. Installed after open(), it leaves out the commits of the
        // start, so a test sees those of its own tap.
        store().setCommitHook([this] { ++commits; });
    }
};

TEST_F(MeiZiTest, EveryElementHasItsPlaceTagAndZ) {
    QM_MeiZi* m = open([](QM_App& a) {
        // Gold, diamonds and bombs differ from a fresh save's 2000, 100 and 0, so a label that
        // ignored the record would not match. roleIndex 2 is what asks for dragon2.png below.
        a.gold = 4321;
        a.diamonds = 77;
        a.fireCount = 6;
        a.roleIndex = 2;
    });
    ASSERT_NE(m, nullptr);
    const struct {
        const char* picture;
        Vec2 at;
        Vec2 anchor;
        int z;
        int tag;
    } pictures[] = {
        {"game_bg.jpg", {533.5f, 320}, {0.5f, 0.5f}, 0, kite::Node::kNoTag},
        {"role_ui0.png", {5, kH - 100}, {0, 1}, 1, 1},
        {"role_ui1.png", {612, kH - 100}, {0, 1}, 1, 1},
        {"role_head0.png", {22, kH - 211}, {0, 1}, 2, 1},
        {"role_ui11.png", {302, kH - 231}, {0, 1}, 1, 1},
        {"role_ui9.png", {310, kH - 234}, {0, 1}, 3, 1},
        {"1_1.png", {383, kH - 314}, {0.5f, 0.5f}, 3, 200},
        {"role_ui10.png", {453, kH - 235}, {0, 1}, 3, 203},
        {"dragon2.png", {832, kH - 282}, {0.5f, 0.5f}, 10, 100},
        {"game_ui0.png", {324, kH - 18}, {0, 1}, 2, 1},
    };
    for (const auto& p : pictures) {
        auto it = std::find_if(m->children().begin(), m->children().end(), [&](kite::Node* n) {
            auto* s = dynamic_cast<kite::Sprite*>(n);
            return s && s->resourceName() == p.picture;
        });
        ASSERT_NE(it, m->children().end()) << p.picture;
        EXPECT_EQ((*it)->position(), p.at) << p.picture;
        EXPECT_EQ((*it)->anchorPoint(), p.anchor) << p.picture;
        EXPECT_EQ((*it)->zOrder(), p.z) << p.picture;
        EXPECT_EQ((*it)->tag(), p.tag) << p.picture;
    }
    EXPECT_FLOAT_EQ(m->childByTag(200)->scaleX(), 0.5f);
    // This picture is used twice at z 3, so it is counted; the lookup by name above would stop at
    // the first.
    EXPECT_EQ(std::count_if(m->children().begin(), m->children().end(),
                            [](kite::Node* n) {
                                auto* s = dynamic_cast<kite::Sprite*>(n);
                                return s && s->resourceName() == "role_ui5.png" && n->zOrder() == 3;
                            }),
              2);

    const struct {
        const char* picture;
        Vec2 at;
        Vec2 anchor;
        int z;
        int tag;
    } menus[] = {
        {"role_ui2.png", {752, kH - 474}, {0, 1}, 2, 1},
        {"role_ui3.png", {614, kH - 465}, {0, 1}, 2, 1},
        {"all_bomb.png", {374, kH - 472}, {0.5f, 0.5f}, 4, 1},
        {"role_ui8.png", {477, kH - 272}, {0, 1}, 3, 201},
        {"role_ui4.png", {702, kH - 363}, {0, 1}, 2, 1},
        {"game_ui1.png", {620, kH - 20}, {0, 1}, 3, 10},
        {"game_ui1.png", {982, kH - 20}, {0, 1}, 3, 11},
    };
    for (const auto& b : menus) {
        auto it = std::find_if(m->children().begin(), m->children().end(), [&](kite::Node* n) {
            // The position is compared as well as the picture because game_ui1.png stands on two
            // buttons.
            if (!dynamic_cast<kite::Menu*>(n) || n->position() != b.at) return false;
            auto* item = dynamic_cast<kite::MenuButton*>(n->children().at(0));
            auto* picture = item ? dynamic_cast<kite::Sprite*>(item->normalImage()) : nullptr;
            return picture && picture->resourceName() == b.picture;
        });
        ASSERT_NE(it, m->children().end()) << b.picture;
        EXPECT_EQ((*it)->zOrder(), b.z) << b.picture;
        EXPECT_EQ((*it)->tag(), b.tag) << b.picture;
        // The anchor belongs to the item inside the menu, while place, z and tag belong to the
        // menu itself.
        EXPECT_EQ((*it)->children().at(0)->anchorPoint(), b.anchor) << b.picture;
    }

    // Label 202 shows the stored weapon level plus one and 204 the price of the next level, 100
    // times that number: stored level 0 gives 1 and 100.
    const struct {
        int tag;
        Vec2 at;
        int z;
        std::string shows;
    } labels[] = {
        {444, {319, kH - 421}, 4, "6"},   {202, {362, kH - 240}, 4, "1"},  {204, {489, kH - 239}, 4, "100"},
        {500, {770, kH - 35}, 4, "4321"}, {600, {420, kH - 35}, 22, "77"},
    };
    for (const auto& l : labels) {
        kite::Node* n = m->childByTag(l.tag);
        ASSERT_NE(n, nullptr) << l.tag;
        EXPECT_EQ(n->position(), l.at) << l.tag;
        EXPECT_EQ(n->anchorPoint(), (Vec2{0, 1})) << l.tag;
        EXPECT_EQ(n->zOrder(), l.z) << l.tag;
        EXPECT_EQ(text(n), l.shows) << l.tag;
    }
    // text() reads both kinds of label, so the classes are checked on their own.
    EXPECT_NE(dynamic_cast<kite::DigitLabel*>(m->childByTag(444)), nullptr);
    EXPECT_NE(dynamic_cast<kite::TextLabel*>(m->childByTag(500)), nullptr);
    EXPECT_EQ(m->lifeSlots->zOrder(), 3);
    EXPECT_FALSE(h.log.contains("missing"));
}

TEST_F(MeiZiTest, TheLifeSlotsShowTheSlotsOwnedAndButtonsForTheRest) {
    const struct {
        int roleHp;
        std::vector<int> buttons;
    } cases[] = {{2, {12, 13, 14}}, {3, {13, 14}}, {5, {}}};
    for (const auto& c : cases) {
        endRun();
        QM_MeiZi* m = open([&](QM_App& a) { a.roleHp = c.roleHp; });
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(slotButtons(m), c.buttons) << "roleHp " << c.roleHp;
        int filled = 0;
        for (kite::Node* n : m->lifeSlots->children()) {
            // Turns the node's height back into its slot: y = 415 is slot 0 and y = 365 slot 1,
            // from (415 - y) / 50. Truncation would hide a small offset, so the next line rebuilds
            // the exact position from the slot and compares it.
            const int i = static_cast<int>((kH - 225 - n->position().y) / 50);
            EXPECT_EQ(n->position(), (Vec2{36, kH - 225 - 50.0f * i}));
            if (auto* s = dynamic_cast<kite::Sprite*>(n)) {
                EXPECT_EQ(s->resourceName(), "role_ui6.png");
                // Owned slots fill the places from the top: with roleHp 3, slots 0 to 2. The count
                // after the loop catches a missing one.
                EXPECT_LT(i, c.roleHp);
                ++filled;
            }
        }
        EXPECT_EQ(filled, c.roleHp);
    }
}

// From shown level 39 to 40 costs 3900; with exactly that much the upgrade leaves 0 and the button, its
// backdrop and the price go. The gold, the level and both statistics are one transaction.
TEST_F(MeiZiTest, TheLastUpgradeCostsAllTheGoldHidesTheButtonAndCountsTheTopWeapon) {
    QM_MeiZi* m = open([](QM_App& a) {
        a.bulletLevel[0] = 38;
        a.gold = 3900;
        // An earlier total of 100 shows that the statistic is added to: 100 + 3900 = 4000 in the
        // store.
        a.statTotalUseGold = 100;
    });
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(text(m->childByTag(204)), "3900");
    // The expected pictures follow stored level / 2 + 1 in whole numbers, so 38 and 39 both give
    // 20 and the picture stays the same through this upgrade.
    EXPECT_EQ(dynamic_cast<kite::Sprite*>(m->childByTag(200))->resourceName(), "1_20.png");
    countCommits();
    tapButton(m->childByTag(201));

    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/click.wav", "sound/buy_item.wav"}));
    EXPECT_EQ(app_()->gold, 0);
    EXPECT_EQ(app_()->bulletLevel[0], 39);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store().getInt("info_total_gold"), 0);
    EXPECT_EQ(store().getInt("info_total_use_gold"), 4000);
    EXPECT_EQ(store().getInt("data_bullet_lv0"), 39);
    EXPECT_EQ(store().getInt("info_wq_max_lv_num"), 1);
    EXPECT_EQ(text(m->childByTag(202)), "40");
    EXPECT_EQ(text(m->childByTag(500)), "0");
    EXPECT_EQ(dynamic_cast<kite::Sprite*>(m->childByTag(200))->resourceName(), "1_20.png");
    // The three nodes are hidden and stay in the tree, so childByTag still finds them.
    for (int tag : {201, 203, 204}) EXPECT_FALSE(m->childByTag(tag)->isVisible()) << tag;
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr);

    // Opened again at the top level (to the level map and back), the screen offers nothing more.
    for (flow::Trigger way : {flow::Trigger::makeGK, flow::Trigger::gkBack}) {
        // follow() begins the change of screen; the 0.6 seconds of test time let it end before the
        // next step asks which screen is running.
        ASSERT_TRUE(flow::follow(way));
        h.advanceSeconds(0.6);
    }
    QM_MeiZi* again = running<QM_MeiZi>();
    ASSERT_NE(again, nullptr);
    for (int tag : {201, 203, 204}) EXPECT_FALSE(again->childByTag(tag)->isVisible()) << tag;
}

TEST_F(MeiZiTest, AnUpgradeMovesThePictureLevelAndPrice) {
    const struct {
        // The stored level before the upgrade; the other columns hold what shows after it. From 37
        // the upgrade costs 100 * 38 = 3800, the level shown becomes 39 and the next price 3900.
        int level;
        const char* picture;  // after the upgrade
        const char* shown;
        const char* price;
    } cases[] = {{0, "1_1.png", "2", "200"}, {1, "1_2.png", "3", "300"}, {37, "1_20.png", "39", "3900"}};
    for (const auto& c : cases) {
        endRun();
        QM_MeiZi* m = open([&](QM_App& a) {
            a.bulletLevel[0] = c.level;
            a.gold = 10000;
            a.statTotalUseGold = 50;
        });
        ASSERT_NE(m, nullptr);
        tapButton(m->childByTag(201));
        const int paid = 100 * (c.level + 1);
        EXPECT_EQ(app_()->gold, 10000 - paid) << c.level;
        EXPECT_EQ(store().getInt("info_total_use_gold"), 50 + paid) << c.level;
        EXPECT_EQ(store().getInt("data_bullet_lv0"), c.level + 1);
        EXPECT_EQ(dynamic_cast<kite::Sprite*>(m->childByTag(200))->resourceName(), c.picture) << c.level;
        EXPECT_EQ(text(m->childByTag(202)), c.shown);
        EXPECT_EQ(text(m->childByTag(204)), c.price);
        EXPECT_EQ(text(m->childByTag(500)), std::to_string(10000 - paid));
        EXPECT_TRUE(m->childByTag(201)->isVisible());
        EXPECT_EQ(store().getInt("info_wq_max_lv_num"), 0) << "only the top level counts";
    }
}

// Short gold: only the click, nothing spent, and the tip whose offer leads to the gold shop.
TEST_F(MeiZiTest, ShortGoldForAnUpgradeOpensTheTipThatLeadsToTheShop) {
    QM_MeiZi* m = open([](QM_App& a) {
        a.bulletLevel[0] = 4;
        // Stored level 4 costs 100 * 5 = 500, so 499 is one short.
        a.gold = 499;
    });
    ASSERT_NE(m, nullptr);
    tapButton(m->childByTag(201));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/click.wav"}));
    EXPECT_EQ(app_()->gold, 499);
    EXPECT_EQ(app_()->bulletLevel[0], 4);
    // open() changed the record in memory alone, so the store still has a fresh save's 2000. Had
    // the refused upgrade saved the gold, 499 would be here.
    EXPECT_EQ(store().getInt("info_total_gold"), 2000) << "the save is untouched";
    QM_TS* tip = openDialog<QM_TS>(m);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->kind, 0);
    EXPECT_EQ(tip->zOrder(), 2000000);
    EXPECT_TRUE(observing(m, note::kAddBuyGold));

    // The tip's action button closes the tip and posts the note this screen waits for. The screen
    // then opens the shop and exchanges one observation for the other, from kAddBuyGold to
    // kRefreshGold.
    tapBsp(tip, QM_TS::kActionTag);
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr);
    QM_Gold* shop = openDialog<QM_Gold>(m);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->zOrder(), 1000000);
    EXPECT_FALSE(observing(m, note::kAddBuyGold));
    EXPECT_TRUE(observing(m, note::kRefreshGold));
}

TEST_F(MeiZiTest, ClosingTheTipEndsItsObservationAndOpensNoShop) {
    QM_MeiZi* m = open([](QM_App& a) { a.gold = 0; });
    ASSERT_NE(m, nullptr);
    tapButton(m->childByTag(201));
    tapBsp(openDialog<QM_TS>(m), QM_TS::kCloseTag);
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr);
    EXPECT_FALSE(observing(m, note::kAddBuyGold));
    // A later "addBuyGold" (another screen's tip) is not this screen's.
    h.director().notifications().post(note::kAddBuyGold);
    EXPECT_EQ(openDialog<QM_Gold>(m), nullptr);
}

TEST_F(MeiZiTest, BothPlusButtonsOpenTheShopAndItsClosingRefreshesBothBalances) {
    for (int plus : {QM_MeiZi::kGoldPlusTag, QM_MeiZi::kDiamondPlusTag}) {
        endRun();
        QM_MeiZi* m = open();
        ASSERT_NE(m, nullptr);
        tapButton(m->childByTag(plus));
        QM_Gold* shop = openDialog<QM_Gold>(m);
        ASSERT_NE(shop, nullptr) << plus;
        EXPECT_EQ(shop->zOrder(), 1000000);
        EXPECT_TRUE(observing(m, note::kRefreshGold));
        // What the shop sold while open shows on the screen only when it closes.
        app_()->gold = 12345;
        app_()->diamonds = 250;
        EXPECT_EQ(text(m->childByTag(500)), "2000");
        tapBsp(shop, QM_Gold::kCloseTag);
        EXPECT_EQ(openDialog<QM_Gold>(m), nullptr);
        EXPECT_EQ(text(m->childByTag(500)), "12345") << plus;
        EXPECT_EQ(text(m->childByTag(600)), "250") << plus;
        EXPECT_FALSE(observing(m, note::kRefreshGold));
    }
}

TEST_F(MeiZiTest, ABombIsBoughtThroughThePurchaseDialog) {
    QM_MeiZi* m = open([](QM_App& a) {
        a.gold = 2500;
        a.fireCount = 1;
    });
    ASSERT_NE(m, nullptr);
    tapButton(buttonShowing(m, "all_bomb.png"));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/click.wav"}));
    QM_BUY* dialog = openDialog<QM_BUY>(m);
    ASSERT_NE(dialog, nullptr);
    // Kind 3 is the bomb offer; kinds 0 to 2 are the third, fourth and fifth life slots.
    EXPECT_EQ(dialog->kind, 3);
    EXPECT_EQ(dialog->zOrder(), 2000000);
    tapBsp(dialog, QM_BUY::kConfirmTag);
    EXPECT_TRUE(h.log.contains("QM_MeiZi::buyDjY"));
    EXPECT_EQ(app_()->fireCount, 2);
    EXPECT_EQ(store().getInt("g_d_fire_num"), 2);
    // A bomb costs 2000: 2500 - 2000 = 500. The purchase dialog takes the gold, and this screen,
    // told by a note, adds the bomb and rewrites both labels.
    EXPECT_EQ(store().getInt("info_total_gold"), 500);
    EXPECT_EQ(text(m->childByTag(444)), "2");
    EXPECT_EQ(text(m->childByTag(500)), "500");
    EXPECT_FALSE(observing(m, note::kAddBuyUI));
    EXPECT_EQ(app_()->roleHp, 2);
}

// The gold paid in the purchase dialog and the goods the screen delivers commit together: a bomb or a
// life slot bought and killed at any commit leaves both in the store, or neither.
TEST_F(MeiZiTest, APurchaseKilledAtAnyCommitLeavesThePaymentAndTheGoodsOrNeither) {
    constexpr int kGold = 12345;  // no balance a fresh save starts with
    const struct {
        const char* goods;
        const char* key;
        int price;
        bool bomb;
    } offers[] = {{"a bomb", "g_d_fire_num", 2000, true}, {"a life slot", "role_hp", 10000, false}};
    for (const auto& offer : offers) {
        removeSave();
        open();
        // A first run without a purchase reads how many bombs or slots a fresh save holds, so that
        // one more can be recognised afterwards.
        const int before = offer.bomb ? app_()->fireCount : app_()->roleHp;
        endRun();
        int kill = 1;
        for (bool finished = false; !finished; ++kill) {
            SCOPED_TRACE(std::string(offer.goods) + " killed at commit " + std::to_string(kill));
            removeSave();
            finished = runKilledAt(kill, [&] {
                QM_MeiZi* m = open([](QM_App& a) {
                    a.gold = kGold;
                    // Saved as well as set, because the check after the run reads the store: 12345
                    // becomes 10345 after a bomb and 2345 after a slot.
                    a.saveField(saved::Field::gold);
                });
                ASSERT_NE(m, nullptr);
                if (offer.bomb)
                    tapButton(buttonShowing(m, "all_bomb.png"));
                else
                    tapButton(m->lifeSlots->childByTag(12));
                tapBsp(openDialog<QM_BUY>(m), QM_BUY::kConfirmTag);
            });
            const bool paid = store().getInt("info_total_gold") == kGold - offer.price;
            // Compares two truths: the goods are up by one exactly when the gold went down by the
            // price. Killed before the purchase, both are false, which passes; the next line
            // demands payment once the run reached its end.
            EXPECT_EQ(store().getInt(offer.key) == before + 1, paid);
            EXPECT_TRUE(paid || !finished) << "the purchase ran to its end";
            endRun();
        }
    }
}

TEST_F(MeiZiTest, ALifeSlotIsBoughtForTheFirstFreeSlotAndTheSlotsAreRebuilt) {
    QM_MeiZi* m = open([](QM_App& a) { a.gold = 10000; });
    ASSERT_NE(m, nullptr);
    tapButton(m->lifeSlots->childByTag(12));
    QM_BUY* dialog = openDialog<QM_BUY>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kind, 0);
    tapBsp(dialog, QM_BUY::kConfirmTag);
    EXPECT_TRUE(h.log.contains("QM_MeiZi::hpOpenY"));
    EXPECT_EQ(app_()->roleHp, 3);
    EXPECT_EQ(store().getInt("role_hp"), 3);
    EXPECT_EQ(app_()->gold, 0);
    // Tag 12 is gone because slot 2 is now a plain sprite. The layer is rebuilt, so a button
    // pointer taken before the purchase must not be used after it.
    EXPECT_EQ(slotButtons(m), (std::vector<int>{13, 14}));
    EXPECT_EQ(text(m->childByTag(500)), "0");
    EXPECT_EQ(app_()->fireCount, 0);
}

// Each slot's button offers its own slot: the third, fourth or fifth. The first two come with the
// game: a record without them (an old save) shows their buttons, which only click.
TEST_F(MeiZiTest, EachSoldSlotOpensItsOwnOfferAndTheFirstTwoOnlyClick) {
    QM_MeiZi* m = open([](QM_App& a) { a.roleHp = 0; });
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(slotButtons(m), (std::vector<int>{10, 11, 12, 13, 14}));
    for (int tag : {10, 11}) tapButton(m->lifeSlots->childByTag(tag));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/click.wav", "sound/click.wav"}));
    EXPECT_EQ(openDialog<QM_BUY>(m), nullptr);
    EXPECT_FALSE(observing(m, note::kAddBuyUI));

    const struct {
        int tag;
        // Kind is the tag less 12, the first slot that is sold.
        int kind;
    } cases[] = {{12, 0}, {13, 1}, {14, 2}};
    for (const auto& c : cases) {
        tapButton(m->lifeSlots->childByTag(c.tag));
        QM_BUY* dialog = openDialog<QM_BUY>(m);
        ASSERT_NE(dialog, nullptr) << c.tag;
        EXPECT_EQ(dialog->kind, c.kind) << c.tag;
        // Closed before the next tap, so that openDialog finds the dialog of the next case and not
        // this one.
        tapBsp(dialog, QM_BUY::kCancelTag);
    }
}

// A cancelled life-slot offer leaves nothing listening, so the next purchase delivers what it sold.
TEST_F(MeiZiTest, CancellingALifeSlotThenBuyingABombAddsOneBombAndNoSlot) {
    // 20000 would pay for a slot (10000) and a bomb (2000) alike, so a slot delivered by mistake
    // would not be held back by short gold. 18000 at the end means the bomb alone was paid.
    QM_MeiZi* m = open([](QM_App& a) { a.gold = 20000; });
    ASSERT_NE(m, nullptr);
    tapButton(m->lifeSlots->childByTag(12));
    EXPECT_TRUE(observing(m, note::kAddBuyUI));
    tapBsp(openDialog<QM_BUY>(m), QM_BUY::kCancelTag);
    EXPECT_EQ(openDialog<QM_BUY>(m), nullptr);
    EXPECT_FALSE(observing(m, note::kAddBuyUI)) << "the observation ends with the cancelled dialog";

    tapButton(buttonShowing(m, "all_bomb.png"));
    tapBsp(openDialog<QM_BUY>(m), QM_BUY::kConfirmTag);
    EXPECT_EQ(app_()->fireCount, 1);
    EXPECT_EQ(app_()->roleHp, 2);
    EXPECT_EQ(store().getInt("role_hp"), 2);
    EXPECT_EQ(store().getInt("g_d_fire_num"), 1);
    EXPECT_EQ(app_()->gold, 18000);
    EXPECT_EQ(h.log.count("QM_MeiZi::hpOpenY"), 0u);
    EXPECT_EQ(slotButtons(m), (std::vector<int>{12, 13, 14}));
}

// Back always goes to the Java side's exit question: keys reach the screen under any dialog.
TEST_F(MeiZiTest, BackAsksTheJavaSideAlsoWithADialogOpen) {
    QM_MeiZi* m = open([](QM_App& a) { a.gold = 0; });
    // With no gold the purchase dialog's confirm button leads to a tip, which gives the third
    // layer the key has to pass.
    ASSERT_NE(m, nullptr);
    h.keyBack();
    EXPECT_EQ(h.java.exits, 1);
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));

    tapButton(buttonShowing(m, "all_bomb.png"));
    ASSERT_NE(openDialog<QM_BUY>(m), nullptr);
    h.keyBack();
    EXPECT_EQ(h.java.exits, 2) << "over the purchase dialog";
    tapBsp(openDialog<QM_BUY>(m), QM_BUY::kConfirmTag);  // 0 gold: the tip over the dialog
    ASSERT_NE(openDialog<QM_TS>(openDialog<QM_BUY>(m)), nullptr);
    h.keyBack();
    EXPECT_EQ(h.java.exits, 3) << "over the tip over the purchase dialog";
    // Closed from the top down: the tip here is a child of the purchase dialog, not of the screen
    // as after a refused upgrade.
    tapBsp(openDialog<QM_TS>(openDialog<QM_BUY>(m)), QM_TS::kCloseTag);
    tapBsp(openDialog<QM_BUY>(m), QM_BUY::kCancelTag);

    tapButton(m->childByTag(QM_MeiZi::kGoldPlusTag));
    ASSERT_NE(openDialog<QM_Gold>(m), nullptr);
    h.keyBack();
    EXPECT_EQ(h.java.exits, 4) << "over the gold shop";
    EXPECT_EQ(running<QM_MeiZi>(), m);

    h.java.hasKeyExit = false;
    h.keyBack();
    EXPECT_EQ(running<QM_MeiZi>(), m) << "without the Java method the key does nothing more";
}

TEST_F(MeiZiTest, TheButtonsLeadToTheLevelMapTheDragonsAndTheSettings) {
    QM_MeiZi* m = open();
    ASSERT_NE(m, nullptr);
    tapButton(buttonShowing(m, "role_ui3.png"));
    QM_Set* settings = openDialog<QM_Set>(m);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->zOrder(), 1000000);
    EXPECT_EQ(running<QM_MeiZi>(), m) << "the screen stays under the settings";
    tapBsp(settings, QM_Set::kCloseTag);

    tapButton(buttonShowing(m, "role_ui4.png"));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Dragon>(), nullptr);
    EXPECT_TRUE(h.log.contains("QM_MeiZi:exit"));

    // The dragons' screen has replaced this one, so m no longer points to the running screen and a
    // new run is opened for the next button. That also empties the recorded sounds for the exact
    // list below.
    endRun();
    m = open();
    ASSERT_NE(m, nullptr);
    tapButton(buttonShowing(m, "role_ui2.png"));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/click.wav"}));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Guanka>(), nullptr);
}

// The screen can go while a dialog is still open (a key leaves it): nothing stays observing for it.
// A credit shows behind the shop as soon as it is kept; a decline changes nothing.
TEST_F(MeiZiTest, APaymentCreditedWhileTheShopIsUpShowsAtOnce) {
    QM_MeiZi* m = open();
    ASSERT_NE(m, nullptr);
    tapButton(m->childByTag(QM_MeiZi::kGoldPlusTag));
    QM_Gold* shop = openDialog<QM_Gold>(m);
    ASSERT_NE(shop, nullptr);
    // The tap picks the pack and the posted answer settles it: Fuc1 leaves 2000 alone, Fuc0
    // credits 5100 for 7100. After a diamond pack the same Fuc0 adds 100 diamonds, 100 + 100 =
    // 200, so the tap has to come before each answer.
    tapBsp(shop, QM_Gold::kGoldPackTag + 1);
    post("Fuc1");
    EXPECT_EQ(text(m->childByTag(QM_MeiZi::kGoldTag)), "2000");
    tapBsp(shop, QM_Gold::kGoldPackTag + 1);
    post("Fuc0");
    EXPECT_EQ(text(m->childByTag(QM_MeiZi::kGoldTag)), "7100") << "with the shop still up";
    tapBsp(shop, QM_Gold::kDiamondPackTag);
    post("Fuc0");
    EXPECT_EQ(text(m->childByTag(QM_MeiZi::kDiamondTag)), "200");
    EXPECT_NE(openDialog<QM_Gold>(m), nullptr);
}

// Once a run, over the character screen: the progress made now will not be there next time.
TEST_F(MeiZiTest, ProgressNotKeptIsToldOnceARun) {
    QM_MeiZi* m = open();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr) << "no tip while progress is kept";
    endRun();

    // Opened between two runs, when the game no longer holds the save, and kept to the end of the
    // test: owner's lifetime is what makes keepsProgress() false for the run below.
    auto owner = kite::KeyValueStore::open(h.saveFile());  // another program holds the save
    ASSERT_TRUE(owner);
    m = open();
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(app_()->keepsProgress());
    QM_TS* tip = openDialog<QM_TS>(m);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->kind, QM_TS::kProgressNotKept);
    EXPECT_FALSE(bsp_touch::button(tip, QM_TS::kActionTag)->isVisible()) << "nothing to buy here";
    bool told = false;
    for (const std::string& t : h.visibleTexts())
        told = told || t == "Progress is not being saved\non this device right now.";
    EXPECT_TRUE(told);
    tapBsp(tip, QM_TS::kCloseTag);
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr);

    // Coming back builds the screen a second time within the same run, so m is fetched again. The
    // tip would show here if being told were remembered by the screen and not by the run.
    flow::follow(flow::Trigger::makeGK);
    h.advanceSeconds(0.6);
    flow::follow(flow::Trigger::gkBack);
    h.advanceSeconds(0.6);
    m = running<QM_MeiZi>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(openDialog<QM_TS>(m), nullptr) << "told once a run";
}

TEST_F(MeiZiTest, NoObservationOutlivesTheScreen) {
    const struct {
        const char* opens;
        // The shop is opened for two rows because it comes with two observations, and each must
        // end.
        const char* note;
    } cases[] = {{"shop", note::kRefreshGold},
                 {"bomb", note::kAddBuyUI},
                 {"tip", note::kAddBuyGold},
                 {"shop", note::kBalancesChanged}};
    for (const auto& c : cases) {
        endRun();
        // The reference keeps the object alive after its scene is gone, so observing() is asked
        // about the same screen and not about freed memory.
        kite::RefPtr<QM_MeiZi> m(open([](QM_App& a) { a.gold = 0; }));
        ASSERT_NE(m.get(), nullptr);
        // A std::string, so that == compares the text; on the const char* it would compare
        // addresses.
        const std::string what = c.opens;
        if (what == "shop")
            tapButton(m->childByTag(QM_MeiZi::kGoldPlusTag));
        else if (what == "bomb")
            tapButton(buttonShowing(m.get(), "all_bomb.png"));
        else
            tapButton(m->childByTag(QM_MeiZi::kUpgradeTag));
        ASSERT_TRUE(observing(m.get(), c.note)) << c.opens;
        // Leaves with the dialog still open, so its own closing cannot be what ends the
        // observation.
        flow::follow(flow::Trigger::makeGK);
        h.advanceSeconds(0.6);
        EXPECT_EQ(running<QM_MeiZi>(), nullptr);
        EXPECT_FALSE(observing(m.get(), c.note)) << c.opens;
    }
}

}  // namespace
