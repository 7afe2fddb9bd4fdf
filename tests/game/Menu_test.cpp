/*
 * Runs the main menu from the start of the game and checks what it does there: the defaults of a
 * fresh save, the daily reward, the music, the effects and the keys. A test that depends on the
 * day sets it, and seeds a save if it needs one, before start(), since that is when the reward is
 * decided. It then taps in the open dialog and compares the store, the log and the recorded
 * sounds. Gold is counted from the 2000 a save begins with.
 */
#include <algorithm>

#include "engine/scene/DigitLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screens/QM_Eday.h"
#include "game/screens/QM_Menu.h"
#include "game/ui/QM_Bsp.h"
#include "tests/game/GameFixture.h"

using kite::CalendarDate;
using kite::Vec2;

namespace {

// menu() is null while another screen runs, and dialog() and amountShown() pass that on as null
// and as empty text, while collectPoint() needs an open dialog.
struct MenuTest : GameFixture {
    QM_Menu* menu() { return running<QM_Menu>(); }
    // The open daily dialog, or nullptr.
    QM_Eday* dialog() {
        QM_Menu* m = menu();
        return m ? openDialog<QM_Eday>(m) : nullptr;
    }
    std::string amountShown() {
        QM_Eday* d = dialog();
        if (!d) return "";
        for (kite::Node* n : d->children())
            if (auto* label = dynamic_cast<kite::DigitLabel*>(n)) return label->string();
        return "";
    }
    Vec2 collectPoint() {
        auto* b = dialog()->childByTag(QM_Eday::kCollectTag);
        // The box is in the dialog's coordinates and its centre is used as a screen point
        // unconverted, which holds while the dialog sits unscaled at the origin.
        kite::Rect box = b->boundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }
    void collect() { h.tap(collectPoint()); }
};

TEST_F(MenuTest, FreshInstallWritesTheDefaultsStartsTheMusicAndOffersTheFirstReward) {
    h.setToday({2026, 6, 15});
    start();
    kite::KeyValueStore& s = store();
    EXPECT_TRUE(s.getBool("isHaveSaveFileXml"));
    EXPECT_EQ(s.getInt("info_total_gold"), 2000);
    EXPECT_EQ(s.getInt("info_total_diamond"), 100);
    EXPECT_TRUE(s.getBool("gk_open0"));
    EXPECT_FALSE(s.getBool("gk_open1"));
    EXPECT_TRUE(s.getBool("role_open0"));
    EXPECT_FALSE(s.getBool("role_open1"));
    EXPECT_EQ(s.getInt("role_hp"), 2);
    // has() asks whether the default was written, whatever its value is.
    EXPECT_TRUE(s.has("cj_open036"));
    EXPECT_TRUE(s.has("gk_complete99"));
    EXPECT_EQ(h.audio.music, "sound/game_bg0.wav");
    EXPECT_TRUE(h.log.contains("game_first_day"));

    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(amountShown(), "300");
    collect();
    EXPECT_TRUE(h.log.contains("getReward"));
    EXPECT_EQ(dialog(), nullptr) << "collecting closes the dialog";
    EXPECT_EQ(s.getInt("info_total_gold"), 2300);
    EXPECT_FALSE(s.getBool("game_first_day"));
    EXPECT_EQ(s.getInt("get_reward_index"), 1);

    restart();
    EXPECT_EQ(app_()->gold, 2300);
    EXPECT_EQ(app_()->rewardIndex, 1);
    EXPECT_EQ(dialog(), nullptr) << "same day: no second reward";
    EXPECT_FALSE(h.log.contains("add_li_bao"));
}

TEST_F(MenuTest, TheDayDecidesTheReward) {
    // storedIndex is the day of the cycle due next, from 0. One day after the last collection pays
    // that day and moves on: 3 pays 300 and leaves 4. A larger gap goes back to 0, so 6 pays 300,
    // not 5000, and leaves 1. The same or an earlier day opens nothing.
    struct Case {
        const char* name;
        CalendarDate last, today;
        int storedIndex;
        bool opens;
        int amount, goldAfter, indexAfter;
        const char* logLine;
    } cases[] = {
        {"yesterday: the next day of the cycle",
         {2026, 6, 14},
         {2026, 6, 15},
         3,
         true,
         300,
         2300,
         4,
         "add_li_bao1"},
        {"three days ago: the cycle starts again",
         {2026, 6, 12},
         {2026, 6, 15},
         4,
         true,
         300,
         2300,
         1,
         "add_li_bao2"},
        {"three days ago on day seven: the dialog shows and pays the first day's 300",
         {2026, 6, 12},
         {2026, 6, 15},
         6,
         true,
         300,
         2300,
         1,
         "add_li_bao2"},
        {"day seven pays 5000 and wraps",
         {2026, 6, 14},
         {2026, 6, 15},
         6,
         true,
         5000,
         7000,
         0,
         "add_li_bao1"},
        {"New Year's Eve to New Year's Day",
         {2026, 12, 31},
         {2027, 1, 1},
         2,
         true,
         300,
         2300,
         3,
         "add_li_bao1"},
        {"three days across New Year", {2026, 12, 30}, {2027, 1, 2}, 5, true, 300, 2300, 1, "add_li_bao2"},
        {"same day", {2026, 6, 15}, {2026, 6, 15}, 2, false, 0, 2000, 2, nullptr},
        {"clock moved back", {2026, 6, 16}, {2026, 6, 15}, 2, false, 0, 2000, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.setToday(c.today);
        // Seeding has to come before restart(), which reads the save and decides the reward. Each
        // row's gold is counted from 2000 again, whatever the row before collected.
        seedLastCollection(c.last, c.storedIndex);
        restart();
        ASSERT_EQ(dialog() != nullptr, c.opens);
        if (c.logLine) {
            EXPECT_TRUE(h.log.contains(c.logLine));
        }
        if (c.opens) {
            EXPECT_EQ(amountShown(), std::to_string(c.amount));
            collect();
        }
        EXPECT_EQ(store().getInt("info_total_gold"), c.goldAfter);
        EXPECT_EQ(store().getInt("get_reward_index"), c.indexAfter);
        if (c.opens) {
            // Both forms of the day are kept: the day of the year, which a save without a date
            // falls back to, and the day count, which goes on rising across New Year.
            EXPECT_EQ(store().getInt("game_day"), kite::dayOfYear(c.today));
            EXPECT_EQ(store().getInt("game_date"), kite::daysSinceEpoch(c.today));
        }
    }
}

TEST_F(MenuTest, ASaveWithoutADateFallsBackToTheDayOfTheYear) {
    h.setToday({2026, 6, 15});
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("game_first_day", false);
        s.setInt("get_reward_index", 2);
        // No game_date is written, so the menu has to go by the day of the year: 14 June against
        // 15 June is one day, and index 2 pays and becomes 3.
        s.setInt("game_day", kite::dayOfYear({2026, 6, 14}));
    });
    start();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(h.log.contains("add_li_bao1"));
    collect();
    EXPECT_EQ(store().getInt("get_reward_index"), 3);
    EXPECT_EQ(store().getInt("game_date"), kite::daysSinceEpoch({2026, 6, 15}));
}

TEST_F(MenuTest, LeavingWithoutCollectingOffersTheRewardAgain) {
    h.setToday({2026, 6, 15});
    seedLastCollection({2026, 6, 14}, 3);
    start();
    ASSERT_NE(dialog(), nullptr);
    // Nothing was collected, so date and index are still the seeded ones and the same reward is
    // due.
    restart();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(amountShown(), "300");
}

// Today's day of the cycle is picked out on its plate and the ones before it are ticked.
TEST_F(MenuTest, TheDialogShowsTodayAndTheDaysCollected) {
    for (int today : {0, 2, 6}) {
        endRun();
        h.setToday({2026, 6, 15});
        // Collected yesterday, so the stored index is today's place in the cycle.
        seedLastCollection({2026, 6, 14}, today);
        start();
        QM_Eday* d = dialog();
        ASSERT_NE(d, nullptr) << today;
        ASSERT_NE(d->panel, nullptr);
        auto* mark = dynamic_cast<kite::Sprite*>(d->panel->childByTag(QM_Eday::kTodayTag));
        ASSERT_NE(mark, nullptr) << today;
        EXPECT_EQ(mark->resourceName(), "ui_day2.png");
        const float top = d->panel->contentSize().height;
        // Plates are 42 apart from x = 39: index 2 is marked at 39 + 84 = 123.
        EXPECT_EQ(mark->position(), (kite::Vec2{39 + 42.0f * today, top - 280})) << "on plate " << today;
        for (int day = 0; day < 7; ++day) {
            kite::Node* tick = d->panel->childByTag(QM_Eday::kTickTag + day);
            // Index 2 has ticks on days 0 and 1; index 0 has none.
            EXPECT_EQ(tick != nullptr, day < today) << "day " << day << " with today " << today;
        }
    }
}

TEST_F(MenuTest, TheDialogIsModalAndItsButtonFiresOnlyWhenReleasedOnIt) {
    h.setToday({2026, 6, 15});
    start();
    ASSERT_NE(dialog(), nullptr);
    auto* button = dynamic_cast<QM_Bsp*>(dialog()->childByTag(QM_Eday::kCollectTag));
    ASSERT_NE(button, nullptr);

    h.press(collectPoint());
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(button->color(), (kite::Rgb{150, 150, 150}));
    // The finger slides off the button before it lifts, which ends the press without collecting.
    h.move({5, 5});
    h.release({5, 5});
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(button->color(), (kite::Rgb{255, 255, 255}));
    EXPECT_FALSE(h.log.contains("getReward"));
    ASSERT_NE(dialog(), nullptr);

    // The start button lies under the dialog's dimmer: it must not hear the tap.
    kite::Node* start = menu()->childByTag(QM_Menu::kStartTag);
    ASSERT_NE(start, nullptr);
    // The item's box is in the menu's space, so convertToWorld turns its centre into a tap point.
    // The local start hides the fixture's start() from here on.
    kite::Rect box = start->children()[0]->boundingBox();
    h.tap(start->convertToWorld({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    EXPECT_FALSE(h.log.contains("menuRole"));
    EXPECT_EQ(store().getInt("info_total_gold"), 2000);

    collect();
    EXPECT_EQ(store().getInt("info_total_gold"), 2300);
    h.tap(start->convertToWorld({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    EXPECT_TRUE(h.log.contains("menuRole")) << "with the dialog gone the start button answers";
    EXPECT_TRUE(std::any_of(h.audio.calls.begin(), h.audio.calls.end(),
                            [](auto& c) { return c.op == "effect" && c.name == "sound/click.wav"; }));
}

TEST_F(MenuTest, SoundOffFromTheJavaSideSilencesMusicAndEffects) {
    h.java.soundSet = false;
    h.setToday({2026, 6, 15});
    start();
    EXPECT_TRUE(h.log.contains("getSoundSet = 0"));
    EXPECT_FALSE(app_()->soundOn);
    EXPECT_FALSE(app_()->musicOn);
    collect();
    // Asks for an effect directly, so the silence checked below is not merely that nothing was
    // asked for.
    app_()->tw_playEffect("click.wav");
    // rfind with position 0 gives 0 when the operation's name begins with music, so any kind of
    // music call fails the test.
    for (auto& call : h.audio.calls) EXPECT_NE(call.op.rfind("music", 0), 0u) << call.name;
    for (auto& call : h.audio.calls) EXPECT_NE(call.op, "effect") << call.name;
}

TEST_F(MenuTest, AMissingSoundMethodMeansSoundOn) {
    // nullopt takes the Java method away, whereas false in the test above is an answer from it.
    h.java.soundSet = std::nullopt;
    start();
    EXPECT_TRUE(h.log.contains("getSoundSet = 1"));
    EXPECT_TRUE(app_()->soundOn && app_()->musicOn);
}

TEST_F(MenuTest, BackHandsOverToTheJavaSideAndMenuOnlyLogs) {
    start();
    h.keyBack();
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    EXPECT_EQ(h.java.exits, 1);
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    EXPECT_EQ(h.java.exits, 1);
}

TEST_F(MenuTest, TheMenuPreloadsTheBattleEffectsAndLoadsItsAtlases) {
    start();
    int preloads = 0;
    // A comparison adds 1 or 0, so the sum is the number of preload calls.
    for (auto& call : h.audio.calls) preloads += call.op == "preload";
    EXPECT_EQ(preloads, 17);
    for (const char* frame : {"enter_game.png", "ui_day0.png", "ui_day1.png"})
        EXPECT_NE(h.director().frames().findFrame(frame), nullptr) << frame;
    EXPECT_FALSE(h.log.contains("missing"));
}

}  // namespace
