// The bot on real battles: it steers only by a finger the battle's drag follows, and it reports
// and re-enters battles by itself.
#include "hosts/desktop/drive/Autoplay.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "hosts/desktop/drive/AutoplayScreens.h"
#include "hosts/battle/BattleKeys.h"
#include "tests/game/BattleFixture.h"

namespace host {
namespace {

using kite::Vec2;

// Hears every touch before the battle does, without taking it from her.
class FingerWatch : public kite::RefCounted, public kite::TouchTarget {
  public:
    bool onTouchBegan(const kite::Touch& t) override {
        down = true;
        at = t.location;
        ++touches;
        return true;
    }
    void onTouchMoved(const kite::Touch& t) override {
        at = t.location;
        ++moves;
    }
    void onTouchEnded(const kite::Touch&) override { down = false; }
    kite::RefCounted* touchOwner() override { return this; }

    bool down = false;
    Vec2 at;
    int touches = 0, moves = 0;
};

struct BotBattle : BattleFixture {
    BattleKeys keys;
    std::vector<std::string> lines;
    int finished = 0;

    Autoplay make(Autoplay::Settings settings) {
        return Autoplay(
            settings, keys, [this](const std::string& line) { lines.push_back(line); },
            [this] { ++finished; });
    }
    void frame(Autoplay& bot) {
        bot.beforeFrame(kite::testkit::Harness::kFrame);
        h.advanceFrames(1);
    }
};

// Wherever she goes, she goes there by the finger: after every frame she stands where the drag
// puts her (her place when the finger went down, plus the finger's way since), and she moves.
TEST_F(BotBattle, SteersOnlyByAFingerTheDragFollows) {
    start();
    kite::RefPtr<FingerWatch> watch(new FingerWatch);
    watch->release();
    h.director().touches().add(watch.get(), -1000, false);
    Autoplay bot = make({.battles = 1, .level = 1, .seed = 7});
    ASSERT_TRUE(bot.start());
    float travelled = 0;
    Vec2 last;
    int checked = 0;
    for (int i = 0; i < 60 * 40 && game() && !app_()->roleDead && !app_()->levelCleared; ++i) {
        frame(bot);
        QM_Game* g = game();
        if (!g || !hero() || !watch->down) continue;
        const Vec2 now = hero()->position();
        const Vec2 dragged{g->roleStartX + watch->at.x - g->touchStartX,
                           g->roleStartY + watch->at.y - g->touchStartY};
        EXPECT_NEAR(now.x, dragged.x, 0.01) << "frame " << i;
        EXPECT_NEAR(now.y, dragged.y, 0.01) << "frame " << i;
        if (checked++ > 0) travelled += (now - last).length();
        last = now;
    }
    EXPECT_GT(checked, 600);
    EXPECT_GT(travelled, 1000) << "she hardly moved";
    EXPECT_GT(watch->moves, 300);
    h.director().touches().remove(watch.get());
}

// A battle that does not end in time is lost, says so, and the next one starts; after the last
// the bot says it is done, once.
TEST_F(BotBattle, ABattleOverTheTimeCapIsLostAndTheNextBegins) {
    start();
    Autoplay bot = make({.battles = 2, .level = 3, .seed = 1, .capFrames = 200});
    ASSERT_TRUE(bot.start());
    const QM_Game* first = nullptr;
    const QM_Game* second = nullptr;
    for (int i = 0; i < 800 && !finished; ++i) {
        frame(bot);
        if (!first) first = game();
        if (first && game() && game() != first && !second) second = game();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_NE(second, nullptr) << "no second battle";
    ASSERT_EQ(lines.size(), 2u);
    const std::regex line(
        R"(autoplay: battle [12] of 2: level 3 lost, distance \d+, coins \d+, kills \d+ \(no end after the time cap\))");
    for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, line)) << l;
    EXPECT_EQ(bot.played(), 2);
    EXPECT_EQ(bot.won(), 0);
    EXPECT_EQ(bot.summary(), "autoplay: won 0 of 2 battles");
    for (int i = 0; i < 100; ++i) frame(bot);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lines.size(), 2u);
}

// From a fresh install's main menu the bot finds its way by the screens' buttons alone: it collects
// the daily reward, spends the gold on the weapon, starts level 1 from the map, reads the two
// pages that hold the first battle frozen, and flies it to the end.
TEST_F(BotBattle, ACampaignGoesFromTheMainMenuThroughTheTutorialIntoTheFirstBattle) {
    start();
    Autoplay bot = make({.battles = 1, .campaign = true, .seed = 3});
    ASSERT_TRUE(bot.start());
    int i = 0;
    for (; i < 3000 && !(game() && app_()->teachIndex == 2 && !AutoplayScreens::pageUp()); ++i) frame(bot);
    ASSERT_NE(game(), nullptr) << "no battle after " << i << " frames";
    EXPECT_EQ(store().getInt("get_reward_index"), 1) << "the daily reward was not collected";
    EXPECT_EQ(store().getInt("game_teach_index"), 2) << "the battle's pages were not both read";
    EXPECT_GT(store().getInt("data_bullet_lv0"), 0) << "nothing was spent on the weapon";
    EXPECT_LT(store().getInt("info_total_gold"), 2300);
    EXPECT_EQ(app_()->levelIndex, 0);
    EXPECT_FALSE(game()->paused) << "the battle still waits for its page";

    for (i = 0; i < 60 * 60 * 6 && !finished; ++i) frame(bot);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(lines.size(), 1u);
    const std::regex line(
        R"(autoplay: battle 1 of 1: level 1 (won|lost), distance \d+, coins \d+, kills \d+; gold \d+, weapon level \d+, bombs \d+, life slots 2)");
    EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];
    EXPECT_EQ(store().getInt("info_total_game_count"), 1);
    EXPECT_NE(bot.summary().find("; levels completed "), std::string::npos) << bot.summary();
}

TEST_F(BotBattle, ALevelOffTheMapEndsTheRunAtOnce) {
    start();
    Autoplay bot = make({.battles = 3, .level = 21});
    EXPECT_FALSE(bot.start());
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "autoplay: the battle on level 21 could not be made");
    EXPECT_EQ(bot.summary(), "autoplay: won 0 of 0 battles (the run ended before the other 3)");
}

}  // namespace
}  // namespace host
