// A process killed at any commit of a first start or of a daily collection leaves either the whole
// operation or none of it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "engine/scene/DigitLabel.h"
#include "engine/scene/Scene.h"
#include "game/screens/QM_Eday.h"
#include "game/screens/QM_Menu.h"
#include "tests/game/GameFixture.h"

namespace {

using kite::CalendarDate;

struct KilledSaveTest : GameFixture {
    QM_Eday* dialog() { return running() ? openDialog<QM_Eday>(running()) : nullptr; }
    // Needs an open dialog, as dialog() is not checked for null. -1 means no digit label was
    // found, a value no reward has.
    int amountShown() {
        for (kite::Node* n : dialog()->children())
            if (auto* label = dynamic_cast<kite::DigitLabel*>(n)) return std::stoi(label->string());
        return -1;
    }
    void collect() {
        kite::Rect box = dialog()->childByTag(QM_Eday::kCollectTag)->boundingBox();
        h.tap({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
    }
};

TEST_F(KilledSaveTest, AFirstStartKilledAtAnyCommitLeavesAWholeSaveOrNone) {
    h.setToday({2026, 6, 15});
    int kill = 1;
    // Each pass lets the operation live one commit longer, until runKilledAt reports that it got
    // to its end. That last pass is checked like the others, since finished is tested after the
    // body.
    for (bool finished = false; !finished; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill));
        removeSave();
        finished = runKilledAt(kill, [&] {
            start();
            collect();
        });
        kite::KeyValueStore& s = store();
        if (s.getBool("isHaveSaveFileXml")) {
            const int gold = s.getInt("info_total_gold");
            // 2000 is the starting gold and 2300 adds the first day's 300, so a run stopped before
            // the collection was kept shows the one and a run stopped after it the other.
            EXPECT_TRUE(gold == 2000 || gold == 2300) << "a marker comes with the defaults, not " << gold;
            EXPECT_EQ(s.getInt("role_hp"), 2);
            EXPECT_TRUE(s.getBool("gk_open0"));
            EXPECT_TRUE(s.getBool("role_open0"));
        } else {
            EXPECT_FALSE(s.has("info_total_gold")) << "no defaults without the marker";
        }
        // Starting again on what the dead run left must lead to one state from either side:
        // missing defaults are written now, kept ones are read back.
        start();
        QM_App* a = app_();
        EXPECT_EQ(a->diamonds, 100);
        EXPECT_EQ(a->roleHp, 2);
        EXPECT_TRUE(a->levelOpen[0] && !a->levelOpen[1]);
        EXPECT_TRUE(a->roleOpen[0] && !a->roleOpen[1]);
        if (a->gold == 2000) {
            ASSERT_NE(dialog(), nullptr) << "the first day's reward is still to collect";
            EXPECT_EQ(amountShown(), 300);
            collect();
        } else {
            EXPECT_EQ(dialog(), nullptr) << "the first day's reward is offered twice";
        }
        EXPECT_EQ(a->gold, 2300);
        EXPECT_EQ(store().getInt("info_total_gold"), 2300);
        EXPECT_EQ(store().getInt("get_reward_index"), 1);
        EXPECT_FALSE(store().getBool("game_first_day"));
        endRun();
    }
    EXPECT_GT(kill, 2) << "the first start and its collection commit at least once each";
}

TEST_F(KilledSaveTest, ACollectionKilledAtAnyCommitPaysOnceAndMovesTheCycleOnce) {
    struct Case {
        const char* name;
        CalendarDate last;
        int storedIndex;
        // Indexes count from 0, so 6 is day seven. Collected yesterday, it pays 5000 and goes on
        // to (6 + 1) % 7 = 0; after a gap the cycle restarts, paying day one's 300 and leaving 1.
        int pay, indexAfter;
    } cases[] = {
        {"yesterday", {2026, 6, 14}, 3, 300, 4},
        {"yesterday, day seven", {2026, 6, 14}, 6, 5000, 0},
        {"three days ago, day seven", {2026, 6, 12}, 6, 300, 1},
    };
    const CalendarDate today{2026, 6, 15};
    h.setToday(today);
    for (const Case& c : cases) {
        int kill = 1;
        for (bool finished = false; !finished; ++kill) {
            SCOPED_TRACE(std::string(c.name) + ", killed at commit " + std::to_string(kill));
            removeSave();
            seedLastCollection(c.last, c.storedIndex);
            // The seeding opened the save in this process. It is closed so that the run about to
            // be killed can open the save itself.
            h.director().closeStore();
            finished = runKilledAt(kill, [&] {
                start();
                collect();
            });
            start();
            QM_App* a = app_();
            if (a->gold == 2000) {
                ASSERT_NE(dialog(), nullptr) << "the reward was not paid, so it is still offered";
                EXPECT_EQ(amountShown(), c.pay);
                collect();
            } else {
                EXPECT_EQ(dialog(), nullptr) << "a paid reward is offered again";
                EXPECT_EQ(store().getInt("game_date"), kite::daysSinceEpoch(today));
            }
            EXPECT_EQ(a->gold, 2000 + c.pay);
            EXPECT_EQ(store().getInt("info_total_gold"), 2000 + c.pay);
            EXPECT_EQ(store().getInt("get_reward_index"), c.indexAfter);
            endRun();
        }
        // The increment also follows the pass that finished, so a run without a commit would leave
        // kill at 2. More than 2 proves that at least one pass was really cut short.
        EXPECT_GT(kill, 2) << c.name;
    }
}

}  // namespace
