// A caller's mistake that a shipped build must survive (an index past a table, a button call with
// no sender) is refused with one line naming the call, in every build, and changes nothing.
#include <functional>
#include <string>

#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Cj.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_TS.h"
#include "game/state/SavedFields.h"
#include "game/ui/DialogZ.h"
#include "tests/game/DialogFixture.h"

namespace {

using CallerMistakes = DialogFixture;

// The bad indices sit just outside the table: offer 3 is the last of 4, so 4 is the first one past
// it and -1 the first below. Tip kinds have gaps (5 is refused, though kind 10 exists), so that
// refusal names the kind and gives no count.
TEST_F(CallerMistakes, ADialogOfAKindThatDoesNotExistIsNotMade) {
    startOnTheMenu();
    EXPECT_EQ(QM_BUY::createNode(4), nullptr);
    EXPECT_EQ(QM_BUY::createNode(-1), nullptr);
    EXPECT_EQ(QM_TS::createNode(5), nullptr);
    EXPECT_TRUE(h.log.contains("QM_BUY::initRes: no entry 4 of 4"));
    EXPECT_TRUE(h.log.contains("QM_BUY::initRes: no entry -1 of 4"));
    EXPECT_TRUE(h.log.contains("QM_TS::initRes: no tip of kind 5"));
}

TEST_F(CallerMistakes, AWrongIndexOrAMissingSenderChangesNothing) {
    startOnTheMenu(50000, 5000);
    QM_BUY* dialog = open(QM_BUY::createNode(3), dialog_z::kTopDialog);
    ASSERT_NE(dialog, nullptr);
    // These three are never put into a scene here, so the RefPtrs keep them alive for the lambdas
    // below.
    kite::RefPtr<QM_Cj> cj(QM_Cj::createNode());
    kite::RefPtr<QM_Guanka> map(QM_Guanka::createNode());
    kite::RefPtr<QM_Dragon> dragons(QM_Dragon::createNode());
    ASSERT_TRUE(cj && map && dragons);
    const int levelBefore = app_()->levelIndex;
    const struct {
        const char* line;
        std::function<void()> call;
    } cases[] = {
        {"QM_BUY::gamePress: no entry 9 of 4", [&] { dialog->gamePress(9); }},
        {"QM_App::saveField: no entry 1 of 1", [&] { app_()->saveField(saved::Field::gold, 1); }},
        {"QM_App::saveField: no entry 100 of 100", [&] { app_()->saveField(saved::Field::levelOpen, 100); }},
        {"QM_App::saveField: no entry -1 of 4", [&] { app_()->saveField(saved::Field::roleOpen, -1); }},
        {"QM_Cj::cjGetYes: given nothing, ignored", [&] { cj->cjGetYes(nullptr); }},
        {"QM_Cj::cjInfo: given nothing, ignored", [&] { cj->cjInfo(nullptr); }},
        {"QM_Guanka::gkPress: given nothing, ignored", [&] { map->gkPress(nullptr); }},
        {"QM_Dragon::dealBuy: given nothing, ignored", [&] { dragons->dealBuy(nullptr); }},
    };
    // The hook goes in after the setup, so only commits made by the refused calls are counted.
    int commits = 0;
    store().setCommitHook([&] { ++commits; });
    for (const auto& c : cases) {
        // Clearing first ties the expected line to this call, not to the setup or an earlier case.
        h.log.clear();
        c.call();
        EXPECT_TRUE(h.log.contains(c.line)) << c.line;
    }
    EXPECT_EQ(commits, 0) << "nothing was saved";
    // Level flags are stored as gk_open plus the index, so an unchecked save of entry 100 would
    // leave this key.
    EXPECT_FALSE(store().has("gk_open100"));
    EXPECT_EQ(app_()->gold, 50000);
    EXPECT_EQ(app_()->diamonds, 5000);
    EXPECT_EQ(app_()->levelIndex, levelBefore);
    EXPECT_EQ(heard["addBuyUI"], 0);
    // An accepted claim or info press opens a panel and sets this flag.
    EXPECT_FALSE(cj->popupOpen);
}

}  // namespace
