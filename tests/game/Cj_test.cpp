// The achievement screen: the list and its scroll marks, claim / collected / info per row, the
// panels, a claim paid once and kept over a restart, and the result screen's tip that leads here.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Calendar.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screens/QM_Cj.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Economy.h"
#include "tests/game/BattleFixture.h"

namespace {

constexpr float kListLeft = 800;  // a column of the list with no button in it

struct CjScreen : BattleFixture {
    // A save of an earlier run, the daily reward of today already collected, with these
    // achievements reached and these claimed.
    void seed(std::initializer_list<int> reached, std::initializer_list<int> taken = {}) {
        seedCollectedToday([&](kite::KeyValueStore& s) {
            for (int i : reached) s.setBool("cj_open0" + std::to_string(i), true);
            for (int i : taken) s.setBool("cj_get0" + std::to_string(i), true);
        });
    }
    void startWith(std::initializer_list<int> reached, std::initializer_list<int> taken = {}) {
        seed(reached, taken);
        start();
    }

    QM_Cj* openAchievements() {
        h.director().replace(QM_Cj::scene(), 0.5f);
        h.advanceSeconds(0.6);
        h.audio.calls.clear();
        h.log.clear();
        return running<QM_Cj>();
    }

    // Drags the list with the finger, a few hundred points a stroke, in a column free of buttons.
    void scrollBy(float dy) {
        while (dy != 0) {
            const float step = std::clamp(dy, -300.f, 300.f);
            h.press({kListLeft, 320 - step / 2});
            h.move({kListLeft, 320 + step / 2});
            h.release({kListLeft, 320 + step / 2});
            dy -= step;
        }
    }
    // Drags the list until row i's centre is at window height y.
    void showRow(QM_Cj* s, int i, float y = 240) {
        const float centre = s->listLayer->convertToWorld({0, QM_Cj::rowY(i)}).y;
        scrollBy(y - centre);
    }
    kite::Node* row(QM_Cj* s, int base, int i) { return s->listLayer->childByTag(base + i); }
    kite::Node* panel(QM_Cj* s) {
        return s->popupLayer->children().empty() ? nullptr : s->popupLayer->children()[0];
    }
    std::string amountOn(kite::Node* p) {
        for (kite::Node* n : p->children())
            if (auto* label = dynamic_cast<kite::DigitLabel*>(n); label && n->tag() == QM_Cj::kAmountTag)
                return label->string();
        return "";
    }
    std::vector<kite::Node*> buttonsOn(kite::Node* p) {
        std::vector<kite::Node*> out;
        for (kite::Node* n : p->children())
            if (dynamic_cast<kite::Menu*>(n)) out.push_back(n);
        return out;
    }
    // The marks as a player sees them, after the screen's update has looked at the list.
    std::pair<bool, bool> marks(QM_Cj* s) {
        h.advanceTimer(s, "updateGame", 1);
        return {shown(s->moreAboveMark), shown(s->moreBelowMark)};
    }
};

// Nothing of the screen is drawn while the cross-fade runs; with nothing to claim the list opens on
// its first rows.
TEST_F(CjScreen, TheListOpensOnRowZeroAfterTheCrossFadeWithOnlyTheLowerMark) {
    startWith({});
    kite::Scene* scene = QM_Cj::scene();
    h.director().replace(scene, 0.5f);
    h.advanceSeconds(0.25);
    auto* s = dynamic_cast<QM_Cj*>(scene->children().at(0));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isVisible()) << "the layer waits for the end of its entry";
    EXPECT_FALSE(s->isScheduled("updateGame"));
    h.advanceSeconds(0.35);
    ASSERT_EQ(running<QM_Cj>(), s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(app_()->menuMusicPending);

    EXPECT_EQ(s->listScroll->contentOffset().y, -2764);
    EXPECT_EQ(s->listScroll->position(), (kite::Vec2{0, -160}));
    EXPECT_EQ(s->listScroll->viewSize().height, 640);
    EXPECT_EQ(s->listScroll->contentSize().height, 3404);
    // Row 0's top meets the top of the list, at window height 480; row 36 ends the content.
    EXPECT_FLOAT_EQ(h.centreOf(row(s, QM_Cj::kPictureTag, 0)).y, 480 - 46);
    EXPECT_FLOAT_EQ(QM_Cj::rowY(36), 46);
    EXPECT_EQ(marks(s), std::make_pair(false, true)) << "nothing above the first rows";
    ASSERT_NE(s->moreAboveMark, nullptr);
    EXPECT_TRUE(s->moreAboveMark->flipY());
    EXPECT_EQ(s->moreAboveMark->position(), (kite::Vec2{580, 480}));
    // The lower mark is brought onto the window's bottom edge rather than just below it.
    ASSERT_NE(s->moreBelowMark, nullptr);
    EXPECT_GE(s->moreBelowMark->boundingBox().origin.y, 0);
}

// The marks follow the list as the finger drags it: at either end one mark, between them both.
// The list opens at the first row with a claim, as near the top as the list's end allows.
TEST_F(CjScreen, TheListOpensAtTheFirstClaim) {
    const struct {
        std::initializer_list<int> reached, taken;
        int topRow;
        float offset;
    } cases[] = {
        {{5, 3}, {}, 3, -2764 + 3 * 92},
        {{3, 5}, {3}, 5, -2764 + 5 * 92},
        {{29, 30}, {}, 29, -96},
        {{0, 36}, {0}, 36, 0},  // the list's end is in view
        {{2}, {2}, 0, -2764},   // claimed already: the top
    };
    startWith({});
    for (const auto& c : cases) {
        for (int i = 0; i < QM_App::kAchievements; ++i)
            app_()->achievementOpen[i] = app_()->achievementTaken[i] = false;
        for (int i : c.reached) app_()->achievementOpen[i] = true;
        for (int i : c.taken) app_()->achievementTaken[i] = true;
        QM_Cj* s = openAchievements();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->listScroll->contentOffset().y, c.offset) << "row " << c.topRow;
        if (c.offset < 0) {
            EXPECT_FLOAT_EQ(h.centreOf(row(s, QM_Cj::kPictureTag, c.topRow)).y, 480 - 46) << c.topRow;
        }
    }
}

TEST_F(CjScreen, TheScrollMarksFollowTheList) {
    startWith({});
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    const struct {
        float drag;
        float offset;
        bool above, below;
    } steps[] = {
        {-100, -2764, false, true},  // held at the top end
        {1, -2763, true, true},     {1000, -1763, true, true},   {1762, -1, true, true},
        {1, 0, true, false},        {500, 0, true, false},  // held at the bottom end
        {-1, -1, true, true},       {-5000, -2764, false, true},
    };
    for (const auto& step : steps) {
        scrollBy(step.drag);
        EXPECT_EQ(s->listScroll->contentOffset().y, step.offset) << step.drag;
        EXPECT_EQ(marks(s), std::make_pair(step.above, step.below)) << "offset " << step.offset;
    }
}

// Each row shows what the player can do with it, built from the save.
TEST_F(CjScreen, EachRowShowsClaimCollectedOrInfo) {
    startWith({0, 5, 18, 36}, {5, 36});
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    const struct {
        int i;
        bool claim, collected, info;
    } rows[] = {
        {0, true, false, false},  {1, false, false, true},  {5, false, true, false},
        {18, true, false, false}, {35, false, false, true}, {36, false, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.i));
        kite::Node* picture = row(s, QM_Cj::kPictureTag, r.i);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(dynamic_cast<kite::Sprite*>(picture)->resourceName(),
                  "img_cj" + std::to_string(r.i) + ".png");
        EXPECT_EQ(picture->position(), (kite::Vec2{40, 3404 - 46 - 92.f * r.i}));
        kite::Node* claim = row(s, QM_Cj::kClaimTag, r.i);
        kite::Node* collected = row(s, QM_Cj::kCollectedTag, r.i);
        kite::Node* info = row(s, QM_Cj::kInfoTag, r.i);
        EXPECT_EQ(claim && claim->isVisible(), r.claim);
        EXPECT_EQ(collected && collected->isVisible(), r.collected);
        EXPECT_EQ(info && info->isVisible(), r.info);
        EXPECT_EQ(collected != nullptr, r.claim || r.collected) << "a claimable row holds its mark hidden";
        for (kite::Node* n : {claim, collected, info}) {
            if (n) {
                EXPECT_EQ(n->position(), (kite::Vec2{446, QM_Cj::rowY(r.i)}));
            }
        }
    }
}

// Achievement 18 pays 5000 once: the row turns to collected, and the next screen builds it that way.
TEST_F(CjScreen, ClaimingAchievementEighteenPaysFiveThousandOnce) {
    startWith({18});
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    showRow(s, 18);
    tapButton(row(s, QM_Cj::kClaimTag, 18));
    EXPECT_TRUE(played("click.wav"));
    EXPECT_TRUE(h.log.contains("cj_jl_index0 = 18"));
    ASSERT_TRUE(s->popupOpen);
    ASSERT_TRUE(shown(s->popupLayer));
    kite::Node* p = panel(s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(amountOn(p), "5000");
    EXPECT_EQ(p->position(), (kite::Vec2{s->winSize.width / 2, s->winSize.height / 2}));
    EXPECT_EQ(buttonsOn(p).size(), 2u) << "confirm and close";
    EXPECT_EQ(app_()->gold, 2000) << "nothing is paid before the confirm";

    tapButton(p->childByTag(QM_Cj::kConfirmTag));
    EXPECT_TRUE(played("firework.wav"));
    EXPECT_FALSE(s->popupOpen);
    EXPECT_FALSE(s->popupLayer->isVisible());
    EXPECT_TRUE(s->popupLayer->children().empty());
    EXPECT_EQ(app_()->gold, 7000);
    EXPECT_EQ(store().getInt("info_total_gold"), 7000);
    EXPECT_TRUE(store().getBool("cj_get018"));
    EXPECT_FALSE(row(s, QM_Cj::kClaimTag, 18)->isVisible());
    EXPECT_TRUE(row(s, QM_Cj::kCollectedTag, 18)->isVisible());
    // The hidden claim button no longer answers a finger.
    h.tap(h.centreOf(row(s, QM_Cj::kClaimTag, 18)->children().at(0)));
    EXPECT_EQ(panel(s), nullptr);
    EXPECT_EQ(app_()->gold, 7000);

    for (bool fromSave : {false, true}) {
        SCOPED_TRACE(fromSave ? "after a restart" : "on re-entering");
        if (fromSave) restart();
        QM_Cj* again = openAchievements();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(row(again, QM_Cj::kClaimTag, 18), nullptr);
        ASSERT_NE(row(again, QM_Cj::kCollectedTag, 18), nullptr);
        EXPECT_TRUE(row(again, QM_Cj::kCollectedTag, 18)->isVisible());
        EXPECT_EQ(app_()->gold, 7000);
    }
}

// While a panel is open the rows under it and the list stay still; closing it gives them back.
TEST_F(CjScreen, AnotherRowsButtonDoesNothingWhileAPanelIsOpen) {
    startWith({1, 4});
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    s->listScroll->setContentOffset({0, QM_Cj::kFirstRowsOffset});  // row 0 at the top, not row 1
    // Row 4 lies across the window's bottom, below the panel's edge; row 0's info button under the panel.
    const kite::Vec2 rowFour{500, 50};
    tapButton(row(s, QM_Cj::kClaimTag, 1));
    ASSERT_TRUE(s->popupOpen);
    ASSERT_EQ(s->claimIndex, 1);
    h.audio.calls.clear();
    h.log.clear();
    for (kite::Vec2 at : {rowFour, h.centreOf(row(s, QM_Cj::kInfoTag, 0)->children().at(0))}) {
        h.tap(at);
        EXPECT_EQ(s->claimIndex, 1);
        EXPECT_EQ(s->popupLayer->children().size(), 1u) << "one panel";
        EXPECT_FALSE(h.log.contains("cj_jl_index0"));
        EXPECT_FALSE(played("click.wav"));
    }
    scrollBy(300);
    EXPECT_EQ(s->listScroll->contentOffset().y, -2764) << "the list does not scroll under a panel";

    tapButton(panel(s)->childByTag(QM_Cj::kCloseTag));
    EXPECT_TRUE(played("click.wav"));
    EXPECT_FALSE(s->popupOpen);
    EXPECT_FALSE(s->popupLayer->isVisible());
    EXPECT_TRUE(s->popupLayer->children().empty());
    EXPECT_EQ(app_()->gold, 2000);
    EXPECT_FALSE(store().getBool("cj_get01"));
    h.tap(rowFour);
    EXPECT_EQ(s->claimIndex, 4) << "the rows answer again";
    EXPECT_TRUE(s->popupOpen);
    tapButton(panel(s)->childByTag(QM_Cj::kCloseTag));
    scrollBy(300);
    EXPECT_EQ(s->listScroll->contentOffset().y, -2464) << "and the list scrolls again";
}

// An unreached achievement shows its reward and no way to take it.
TEST_F(CjScreen, TheInfoPanelShowsTheAmountAndNoClaim) {
    startWith({});
    app_()->statTotalMove = 3120;
    app_()->statTotalKill = 49;
    app_()->bestNum = 20001;  // beyond the threshold, not yet evaluated
    app_()->statWqMaxLv = 2;
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    const struct {
        int i;
        const char* amount;
        const char* progress;
    } cases[] = {{0, "200", "3120 of 5000 flown"},    {3, "500", "3120 of 50000 flown"},
                 {7, "200", "49 of 50 shot down"},    {23, "5000", "Best score 20001 of 20000"},
                 {29, "100", "0 of 10 battles"},      {24, "100", "0 of 10 items used"},
                 {36, "10000", "Weapon level 2 of 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.i));
        showRow(s, c.i);
        tapButton(row(s, QM_Cj::kInfoTag, c.i));
        ASSERT_TRUE(s->popupOpen);
        EXPECT_EQ(s->claimIndex, c.i);
        kite::Node* p = panel(s);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(amountOn(p), c.amount);
        EXPECT_EQ(p->childByTag(QM_Cj::kConfirmTag), nullptr);
        EXPECT_EQ(buttonsOn(p).size(), 1u) << "only the close button";
        bool infoHeading = false;
        for (kite::Node* n : p->children())
            if (auto* sp = dynamic_cast<kite::Sprite*>(n)) infoHeading |= sp->resourceName() == "cj_jl6.png";
        EXPECT_TRUE(infoHeading);
        EXPECT_EQ(text(p->childByTag(QM_Cj::kProgressTag)), c.progress);
        tapButton(p->childByTag(QM_Cj::kCloseTag));
        EXPECT_FALSE(s->popupOpen);
    }
    EXPECT_EQ(app_()->gold, 2000);
    for (int i = 0; i < QM_App::kAchievements; ++i) EXPECT_FALSE(app_()->achievementTaken[i]) << i;
}

TEST_F(CjScreen, BackLeadsToTheMainMenuAndTheKeysOnlyLog) {
    startWith({});
    QM_Cj* s = openAchievements();
    ASSERT_NE(s, nullptr);
    h.keyBack();
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Cj>(), s);

    kite::Node* back = s->childByTag(QM_Cj::kBackTag);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position(), (kite::Vec2{6, s->winSize.height - 6}));
    tapButton(back);
    EXPECT_TRUE(played("click.wav"));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Menu>(), nullptr);
    EXPECT_TRUE(h.log.contains("exit"));
}

// Opened from the character screen, Back returns there; the next opening from elsewhere goes back to
// the main menu again.
TEST_F(CjScreen, BackReturnsToTheCharacterScreenThatOpenedTheList) {
    startOnTheCharacterScreen();
    QM_MeiZi* m = running<QM_MeiZi>();
    ASSERT_NE(m, nullptr);
    tapButton(m->childByTag(QM_MeiZi::kAchievementsTag));
    h.advanceSeconds(0.6);
    QM_Cj* s = running<QM_Cj>();
    ASSERT_NE(s, nullptr);
    tapButton(s->childByTag(QM_Cj::kBackTag));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_MeiZi>(), nullptr);

    s = openAchievements();
    ASSERT_NE(s, nullptr);
    tapButton(s->childByTag(QM_Cj::kBackTag));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Menu>(), nullptr);
}

// The claim and its gold commit together: a claim killed at any commit pays and marks both or neither.
TEST_F(CjScreen, AClaimKilledAtAnyCommitLeavesBothOrNeither) {
    int kill = 1;
    for (bool finished = false; !finished; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill));
        removeSave();
        seed({2});
        endRun();
        finished = runKilledAt(kill, [&] {
            start();
            QM_Cj* s = openAchievements();
            ASSERT_NE(s, nullptr);
            tapButton(row(s, QM_Cj::kClaimTag, 2));
            tapButton(panel(s)->childByTag(QM_Cj::kConfirmTag));
        });
        const bool claimed = store().getBool("cj_get02");
        EXPECT_EQ(store().getInt("info_total_gold"), claimed ? 2400 : 2000);
        EXPECT_EQ(claimed, finished);
        endRun();
    }
}

// The result screen's tip: shown after a battle that reached a new achievement, and the way here.
struct CjTip : CjScreen {
    // A lost battle on level 1 from a record with no achievement reached, changed by prepare.
    QM_Result* afterBattle(const Prepare& prepare) {
        QM_Game* g = startBattle(1, [&](QM_App& a) {
            std::fill(std::begin(a.achievementOpen), std::end(a.achievementOpen), false);
            a.gameCount = 0;
            a.statTotalKill = 0;
            prepare(a);
        });
        if (!g) return nullptr;
        g->gameOver_new(false);
        h.advanceSeconds(0.6);
        return running<QM_Result>();
    }
    kite::Node* tipButton(QM_Result* r, int tag) {
        return r->tipLayer->children().empty() ? nullptr : r->tipLayer->children()[0]->childByTag(tag);
    }
};

TEST_F(CjTip, ShowsOnlyAfterABattleThatReachedANewAchievement) {
    const struct {
        const char* battle;
        Prepare prepare;
        bool tip;
    } cases[] = {
        {"the tenth battle", [](QM_App& a) { a.gameCount = 9; }, true},
        {"the first battle", [](QM_App&) {}, false},
        {"the fifteenth, its achievement reached before",
         [](QM_App& a) {
             a.gameCount = 14;
             a.achievementOpen[29] = true;
         },
         false},
        {"the fiftieth kill", [](QM_App& a) { a.statTotalKill = 50; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battle);
        QM_Result* r = afterBattle(c.prepare);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(shown(r->tipLayer), c.tip);
        EXPECT_EQ(r->tipOpen, c.tip);
    }
}

TEST_F(CjTip, ItsGoButtonOpensTheAchievementsAndItsCloseButtonHidesIt) {
    QM_Result* r = afterBattle([](QM_App& a) { a.gameCount = 9; });
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(shown(r->tipLayer));
    // Under the tip the result's own buttons wait.
    tapButton(r->childByTag(QM_Result::kLevelsTag));
    h.advanceSeconds(0.6);
    ASSERT_EQ(running<QM_Result>(), r);
    tapButton(tipButton(r, QM_Result::kTipCloseTag));
    EXPECT_FALSE(r->tipLayer->isVisible());
    EXPECT_FALSE(r->tipOpen);
    tapButton(r->childByTag(QM_Result::kLevelsTag));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Guanka>(), nullptr) << "a closed tip gives the buttons back";

    r = afterBattle([](QM_App& a) { a.gameCount = 19; });
    ASSERT_NE(r, nullptr);
    tapButton(tipButton(r, QM_Result::kTipGoTag));
    h.advanceSeconds(0.6);
    QM_Cj* s = running<QM_Cj>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    showRow(s, 30);
    kite::Node* claim = row(s, QM_Cj::kClaimTag, 30);
    ASSERT_NE(claim, nullptr) << "the achievement the battle reached waits for its claim";
    EXPECT_TRUE(shown(claim));
}

// Under the tutorial's pages the tip waits and is never lost. The tenth battle reaches achievement
// 29 on the result that shows page 3, whose touch leads to the level map; the result after the
// next battle shows page 4, whose touch leads to the heroine; the third shows page 5, and once it
// is read the tip comes, and the reward is claimed.
TEST_F(CjTip, UnderTheTutorialsPagesTheTipWaitsUntilTheLastIsRead) {
    const auto pageUp = [](QM_Result* r) {
        for (kite::Node* c : r->children())
            if (auto* t = dynamic_cast<QM_Teach*>(c); t && t->childByTag(QM_Teach::kPageTag)) return true;
        return false;
    };
    const auto battleThenResult = [&](int page, bool tenth) {
        QM_Game* g = startBattle(1, [&](QM_App& a) {
            a.teachIndex = page;
            if (tenth) {
                std::fill(std::begin(a.achievementOpen), std::end(a.achievementOpen), false);
                std::fill(std::begin(a.achievementTaken), std::end(a.achievementTaken), false);
                a.gameCount = 9;
            }
        });
        if (!g) return static_cast<QM_Result*>(nullptr);
        g->gameOver_new(false);
        h.advanceSeconds(0.6);
        return running<QM_Result>();
    };
    constexpr kite::Vec2 kAwayFromButtons{20, 620};

    QM_Result* r = battleThenResult(3, true);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->newAchievements, 1);
    EXPECT_TRUE(pageUp(r));
    EXPECT_FALSE(shown(r->tipLayer)) << "not under the page";
    h.tap(kAwayFromButtons);
    EXPECT_FALSE(shown(r->tipLayer)) << "not on a screen the page's touch is leaving";
    h.advanceSeconds(0.6);
    ASSERT_NE(running<QM_Guanka>(), nullptr);
    EXPECT_TRUE(store().getBool("result_tip_waiting")) << "held back, in the store";

    r = battleThenResult(4, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->newAchievements, 0);
    EXPECT_TRUE(pageUp(r));
    EXPECT_FALSE(shown(r->tipLayer));
    h.tap(kAwayFromButtons);
    h.advanceSeconds(0.6);
    ASSERT_NE(running<QM_MeiZi>(), nullptr);

    r = battleThenResult(5, false);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(pageUp(r));
    EXPECT_FALSE(shown(r->tipLayer));
    h.tap(kAwayFromButtons);
    EXPECT_FALSE(pageUp(r));
    ASSERT_TRUE(shown(r->tipLayer)) << "the tip follows the last page";
    EXPECT_TRUE(r->tipOpen);
    EXPECT_FALSE(store().getBool("result_tip_waiting"));

    const int gold = app_()->gold;
    tapButton(tipButton(r, QM_Result::kTipGoTag));
    h.advanceSeconds(0.6);
    QM_Cj* s = running<QM_Cj>();
    ASSERT_NE(s, nullptr);
    showRow(s, 29);
    tapButton(row(s, QM_Cj::kClaimTag, 29));
    ASSERT_TRUE(s->popupOpen);
    tapButton(panel(s)->childByTag(QM_Cj::kConfirmTag));
    EXPECT_EQ(app_()->gold, gold + CJ_JL_GOLD[29]);
    EXPECT_TRUE(app_()->achievementTaken[29]);
}

}  // namespace
