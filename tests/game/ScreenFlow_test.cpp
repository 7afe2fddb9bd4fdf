// The screen flow and the way into a battle: an edge leaves only its own screen, and every battle
// is entered by enterBattle, the tutorial's battle pages as asked.
#include <string>

#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_Teach.h"
#include "tests/game/BattleFixture.h"

namespace {

struct ScreenFlow : BattleFixture {
    std::optional<flow::Screen> here() const { return flow::runningScreen(); }
};

// From the main menu every edge of another screen is refused with a line naming both screens, and
// nothing moves; the menu's own edge is taken, once: a second tap while the first fades is refused.
TEST_F(ScreenFlow, AnEdgeIsTakenOnlyFromItsOwnScreen) {
    start();
    kite::Scene* menu = h.director().runningScene();
    ASSERT_EQ(here(), flow::Screen::Menu);
    for (const flow::Edge& e : flow::SCREEN_FLOW) {
        if (e.from == flow::Screen::Menu) continue;
        const std::string line = std::string("flow: the way from ") + flow::nameOf(e.from) + " to " +
                                 flow::nameOf(e.to) + " is not taken from QM_Menu";
        EXPECT_FALSE(flow::follow(e.trigger)) << line;
        EXPECT_TRUE(h.log.contains(line)) << line;
        EXPECT_EQ(h.director().runningScene(), menu) << line;
        EXPECT_FALSE(h.director().isInTransition()) << line;
    }
    ASSERT_TRUE(flow::follow(flow::Trigger::menuRole));
    EXPECT_TRUE(h.director().isInTransition());
    EXPECT_FALSE(flow::follow(flow::Trigger::menuRole)) << "the menu is on its way out";
    h.advanceSeconds(0.6);
    EXPECT_EQ(here(), flow::Screen::MeiZi);
    EXPECT_EQ(h.log.count("QM_MeiZi:exit"), 0u) << "one character screen was made, and it stays";
}

// A battle entered at once has no cross-fade; passing the tutorial's battle pages moves a step
// that is on them to the first result page and leaves a later step alone.
TEST_F(ScreenFlow, ABattleEnteredAtOnceTreatsTheTutorialAsAsked) {
    const struct {
        int stepBefore;
        TutorialPages pages;
        int stepAfter;
        bool frozen;  // waiting under a tutorial page
    } cases[] = {
        {0, TutorialPages::passed, QM_Teach::kFirstResultPage, false},
        {1, TutorialPages::passed, QM_Teach::kFirstResultPage, false},
        {4, TutorialPages::passed, 4, false},
        {0, TutorialPages::asSaved, 0, true},
        {1, TutorialPages::asSaved, 1, true},
    };
    for (const auto& c : cases) {
        endRun();
        start();
        QM_App& record = *app_();
        ASSERT_TRUE(setMission(record, 2));
        record.teachIndex = c.stepBefore;
        ASSERT_TRUE(enterBattle(record, BattleWay::atOnce, c.pages)) << c.stepBefore;
        EXPECT_FALSE(h.director().isInTransition()) << c.stepBefore;
        EXPECT_EQ(record.teachIndex, c.stepAfter) << c.stepBefore;
        ASSERT_NE(game(), nullptr) << c.stepBefore;
        EXPECT_EQ(game()->paused, c.frozen) << c.stepBefore;
        EXPECT_EQ(h.first<QM_Teach>() != nullptr, c.frozen) << c.stepBefore;
    }
}

// Start from the level map fades into the battle; asked from another screen it is refused before
// it changes anything of the record.
TEST_F(ScreenFlow, StartIsTakenFromTheLevelMapOnly) {
    start();
    QM_App& record = *app_();
    ASSERT_TRUE(setMission(record, 4));
    record.teachIndex = 0;
    EXPECT_FALSE(enterBattle(record, BattleWay::levelMap, TutorialPages::passed));
    EXPECT_EQ(record.teachIndex, 0);
    EXPECT_EQ(here(), flow::Screen::Menu);

    h.director().replace(QM_Guanka::scene(), 0);
    h.advanceFrames(1);
    ASSERT_TRUE(enterBattle(record, BattleWay::levelMap));
    EXPECT_TRUE(h.director().isInTransition()) << "the level map fades into the battle";
    h.advanceSeconds(0.6);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(record.levelIndex, 4);
}

}  // namespace
