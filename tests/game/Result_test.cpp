// The result screen: what it shows after a battle, where its buttons and keys lead, and the
// achievement tip.
#include <algorithm>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"
#include "game/ui/Notifications.h"
#include "tests/game/BattleFixture.h"

namespace {

// The tests reach the result through a battle that is started and ended for real, so the screen
// gets its figures the way it does in play. A null return, from a battle that did not start or a
// result that is not running, is for the test to assert on.
struct Result : BattleFixture {
    // A battle of the level ended with the coins, and the cross-fade to the result over.
    QM_Result* afterBattle(int level, int coins, bool win, const Prepare& prepare = {}) {
        QM_Game* g = startBattle(level, prepare);
        if (!g) return nullptr;
        g->battleGold = coins;
        // Cleared between the battle and its end, so that a later played() check finds only what
        // sounded from gameOver_new on, not the music of the battle itself.
        h.audio.calls.clear();
        g->gameOver_new(win);
        h.advanceSeconds(0.6);
        return running<QM_Result>();
    }
};

TEST_F(Result, ADefeatWithNoCoinsShowsZeroInItsLayout) {
    QM_Result* r = afterBattle(1, 0, false);
    ASSERT_NE(r, nullptr);
    const float w = r->winSize.width, hgt = r->winSize.height;
    // The layout's origin is cut to whole pixels, so the expected one must be cut as well: a width
    // of 1137 gives 568.5 - 321 = 247.5, which becomes 247.
    const float x0 = static_cast<float>(static_cast<int>(w / 2 - 321));
    const float y0 = static_cast<float>(static_cast<int>(hgt / 2 + 227));
    auto* coins = dynamic_cast<kite::DigitLabel*>(r->childByTag(QM_Result::kCoinsTag));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->string(), "0");
    EXPECT_EQ(coins->position(), (kite::Vec2{w / 2, y0 - 215}));
    EXPECT_EQ(coins->anchorPoint(), (kite::Vec2{0.5f, 1}));
    const struct {
        int tag;
        kite::Vec2 at;
    } buttons[] = {{QM_Result::kLevelsTag, {x0 + 25, y0 - 340}},
                   {QM_Result::kHeroineTag, {x0 + 325, y0 - 340}}};
    for (const auto& b : buttons) {
        kite::Node* menu = r->childByTag(b.tag);
        ASSERT_NE(menu, nullptr) << b.tag;
        EXPECT_EQ(menu->position(), b.at) << b.tag;
        EXPECT_EQ(menu->zOrder(), 10) << b.tag;
        EXPECT_EQ(menu->children().at(0)->anchorPoint(), (kite::Vec2{0, 1})) << b.tag;
    }
    ASSERT_NE(r->background, nullptr);
    // The picture is stretched to the height of the screen, whatever its own height is, so the
    // product is compared and not the scale.
    EXPECT_FLOAT_EQ(r->background->scaleY() * r->background->contentSize().height, hgt);
}

TEST_F(Result, TheCoinsOfTheBattleAreShownAndTheMusicIsTheMenus) {
    QM_Result* r = afterBattle(2, 57, true);
    ASSERT_NE(r, nullptr);
    auto* coins = dynamic_cast<kite::DigitLabel*>(r->childByTag(QM_Result::kCoinsTag));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->string(), "57");
    EXPECT_TRUE(played("music-loop", "sound/game_bg0.wav"));
    EXPECT_FALSE(app_()->menuMusicPending);

    // The switch is thrown before the second battle, because the music is chosen while that battle
    // ends and its result comes up.
    app_()->musicOn = false;
    h.audio.calls.clear();
    afterBattle(2, 0, true);
    EXPECT_FALSE(played("music-loop", "sound/game_bg0.wav")) << "no music while it is switched off";
}

TEST_F(Result, TheButtonsClickAndLeadToTheLevelMapAndTheHeroine) {
    const struct {
        int tag;
        const char* screen;
    } cases[] = {{QM_Result::kLevelsTag, "QM_Guanka"}, {QM_Result::kHeroineTag, "QM_MeiZi"}};
    // A tap leaves the result screen, so each button needs a battle of its own.
    for (const auto& c : cases) {
        QM_Result* r = afterBattle(1, 0, false);
        ASSERT_NE(r, nullptr);
        h.tap(buttonAt(r->childByTag(c.tag)));
        // Checked before time moves on: the click belongs to the tap, not to the screen that
        // follows.
        EXPECT_TRUE(played("effect", "sound/click.wav")) << c.screen;
        h.advanceSeconds(0.6);
        kite::Scene* scene = h.director().runningScene();
        ASSERT_TRUE(scene && !scene->children().empty());
        EXPECT_STREQ(scene->children()[0]->typeName(), c.screen);
    }
}

TEST_F(Result, TheBackKeyLeadsToTheMainMenuAndTheMenuKeyOnlyLogs) {
    ASSERT_NE(afterBattle(1, 0, false), nullptr);
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    // Long enough for a cross-fade to finish, so a menu key that did change the screen would be
    // caught by the next check.
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Result>(), nullptr);
    h.keyBack();
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Menu>(), nullptr);
    EXPECT_EQ(running<QM_Game>(), nullptr);
}

// The tip is built but hidden: its buttons cannot be touched until it shows.
TEST_F(Result, TheAchievementTipIsBuiltHidden) {
    QM_Result* r = afterBattle(1, 0, false);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->tipLayer, nullptr);
    EXPECT_FALSE(r->tipLayer->isVisible());
    EXPECT_FALSE(r->tipOpen);
    EXPECT_EQ(r->tipLayer->zOrder(), 2000);
    // The layer holds a single frame and the buttons hang below that frame, which is why their
    // tags are looked up there and not on the layer.
    ASSERT_EQ(r->tipLayer->children().size(), 1u);
    kite::Node* frame = r->tipLayer->children()[0];
    kite::Node* go = frame->childByTag(QM_Result::kTipGoTag);
    kite::Node* close = frame->childByTag(QM_Result::kTipCloseTag);
    ASSERT_TRUE(go && close);
    h.tap(buttonAt(go));
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Result>(), r) << "a hidden tip is not touched";
}

TEST_F(Result, TheResultEvaluatesTheAchievementsOfTheBattle) {
    // Nine battles are on record beforehand, so this one makes ten and opens achievement 29. Its
    // key is cj_open0 followed by the index, hence cj_open029.
    QM_Result* r = afterBattle(1, 0, false, [](QM_App& a) { a.gameCount = 9; });
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(app_()->achievementOpen[29]) << "the tenth battle";
    EXPECT_TRUE(store().getBool("cj_open029"));
    EXPECT_EQ(r->newAchievements, 1);
}

}  // namespace
