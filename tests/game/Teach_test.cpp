// The tutorial: six pages, each read with one touch, over the first battle of a fresh install and
// the result screens after it; the step is in the store after every page.
#include <algorithm>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "game/app/ScreenFlow.h"
#include "game/battle/content/QM_Sp.h"
#include "game/screens/QM_Eday.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"
#include "game/screens/QM_Teach.h"
#include "game/ui/Notifications.h"
#include "tests/game/BattleFixture.h"

namespace {

using kite::Vec2;

struct Teach : BattleFixture {
    // The overlay that still shows a page on the running screen.
    QM_Teach* overlay() { return running() ? openDialog<QM_Teach>(running()) : nullptr; }
    // The page shown ("" when none).
    std::string page() {
        QM_Teach* t = overlay();
        auto* p = t ? dynamic_cast<kite::Sprite*>(t->childByTag(QM_Teach::kPageTag)) : nullptr;
        return p ? p->resourceName() : "";
    }
    int stored() { return store().getInt("game_teach_index"); }
    // The middle of the first drawn picture of that name.
    Vec2 pictureAt(const char* frame) {
        for (kite::Node* n : h.visibleNodes())
            if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName() == frame)
                return h.centreOf(s);
        ADD_FAILURE() << "no " << frame << " is drawn";
        return {};
    }
    // Where nothing of the screens below lies: the dimmer's top-left corner.
    static constexpr Vec2 kEmptySpot{20, 620};

    // From the level map as a player starts a battle: level 1's button, then the briefing's Start;
    // frames until the battle's entry is over.
    QM_Game* fightFromMap() {
        QM_Guanka* map = running<QM_Guanka>();
        if (!map) return nullptr;
        h.tap(h.centreOf(map->levelButtons.at(0)->children().at(0)));
        h.tap(buttonAt(map->briefing->childByTag(QM_Guanka::kStartTag)));
        for (int i = 0; i < 60 && !(game() && game()->isScheduled("updateGame")); ++i) h.advanceFrames(1);
        return game();
    }
    // From the launched app through the character screen to the level map, then into level 1's battle.
    QM_Game* fightFromStart() {
        for (flow::Trigger way : {flow::Trigger::menuRole, flow::Trigger::makeGK}) {
            if (!flow::follow(way)) return nullptr;
            h.advanceSeconds(0.6);
        }
        return fightFromMap();
    }
    // The battle ends, won, and the result screen has faded in.
    QM_Result* winBattle() {
        if (!game()) return nullptr;
        game()->gameOver_new(true);
        h.advanceSeconds(0.6);
        return running<QM_Result>();
    }
    int enemies() {
        int n = 0;
        for (kite::Node* e : game()->enemyLayer->children()) n += dynamic_cast<QM_Sp*>(e) != nullptr;
        return n;
    }
};

// The page of each step over its screen: the dimmer first, the heroine's portrait in the
// bottom-right corner, the page at its place at twice its size.
TEST_F(Teach, ThePageOfEachStepAtItsPlace) {
    const struct {
        int step;
        Vec2 corner;
    } pages[] = {{0, {80, 180}}, {1, {30, 330}}, {2, {50, 220}},
                 {3, {22, 330}}, {4, {22, 330}}, {5, {22, 330}}};
    start();
    for (const auto& p : pages) {
        app_()->teachIndex = p.step;
        QM_Teach* t = QM_Teach::createNode();
        ASSERT_NE(t, nullptr) << p.step;
        running()->addChild(t, 1000000);
        ASSERT_EQ(t->children().size(), 4u) << p.step;
        auto* dimmer = dynamic_cast<kite::ColorLayer*>(t->children()[0]);
        ASSERT_NE(dimmer, nullptr) << p.step;
        EXPECT_EQ(dimmer->color(), (kite::Rgb{0, 0, 0})) << p.step;
        EXPECT_EQ(dimmer->opacity(), 120) << p.step;
        EXPECT_EQ(dimmer->contentSize(), h.director().winSize()) << p.step;
        auto* portrait = dynamic_cast<kite::Sprite*>(t->children()[1]);
        ASSERT_NE(portrait, nullptr) << p.step;
        EXPECT_EQ(portrait->resourceName(), "mz_role0.png");
        EXPECT_EQ(portrait->position(), (Vec2{h.director().winSize().width, 0}));
        EXPECT_EQ(portrait->anchorPoint(), (Vec2{1, 0}));
        EXPECT_EQ(page(), "g_teach" + std::to_string(p.step) + ".png");
        auto* pic = t->childByTag(QM_Teach::kPageTag);
        EXPECT_EQ(pic->position(), p.corner) << p.step;
        EXPECT_EQ(pic->anchorPoint(), (Vec2{0, 0})) << p.step;
        EXPECT_FLOAT_EQ(pic->scaleX(), 2.0f) << p.step;
        EXPECT_GT(pic->zOrder(), portrait->zOrder()) << p.step;
        auto* goOn = dynamic_cast<kite::TextLabel*>(t->childByTag(QM_Teach::kGoOnTag));
        ASSERT_NE(goOn, nullptr) << p.step;
        EXPECT_EQ(goOn->string(), "Tap to continue") << p.step;
        EXPECT_GT(goOn->zOrder(), pic->zOrder()) << "over the page " << p.step;
        EXPECT_GT(goOn->position().y, 0) << p.step;
        t->onExit();
    }
    app_()->teachIndex = QM_Teach::kPageCount;
    EXPECT_EQ(QM_Teach::createNode(), nullptr) << "no page after the last";
}

// Under page 1 the battle is frozen: the finger does not move the heroine, nothing spawns, the
// distance stays. The touch that reads the page lets the battle run and stores step 2.
TEST_F(Teach, TheBattleWaitsFrozenUnderItsPage) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.teachIndex = 1; });
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(page(), "g_teach1.png");
    EXPECT_TRUE(g->paused);
    EXPECT_FALSE(g->pauseLayer->isVisible());
    updates(200);
    EXPECT_EQ(enemies(), 0);
    EXPECT_EQ(g->moveDistance, 0);
    const Vec2 before = hero()->position();
    h.press({400, 300});
    h.move({600, 450});
    EXPECT_EQ(hero()->position(), before) << "the heroine follows no finger under the page";
    h.release({600, 450});
    EXPECT_EQ(page(), "");
    EXPECT_FALSE(g->paused);
    EXPECT_EQ(app_()->teachIndex, 2);
    EXPECT_EQ(stored(), 2);

    h.press({400, 300});
    h.move({500, 350});
    h.release({500, 350});
    EXPECT_NE(hero()->position(), before) << "the page gone, the finger steers her";
    updates(200);
    EXPECT_GT(enemies(), 0);
    EXPECT_GT(g->moveDistance, 0);
}

// The pause button lies under the page: the touch there reads the page and pauses nothing; once
// the page is gone the same button pauses the battle.
TEST_F(Teach, ATouchOnTheBattlesPauseButtonOnlyReadsThePage) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.teachIndex = 1; });
    ASSERT_NE(g, nullptr);
    kite::Node* pause = g->childByTag(QM_Game::kPauseButtonTag);
    ASSERT_NE(pause, nullptr);
    h.tap(buttonAt(pause));
    EXPECT_FALSE(h.log.contains("gamePause"));
    EXPECT_FALSE(g->pauseLayer->isVisible());
    EXPECT_FALSE(g->paused);
    EXPECT_EQ(stored(), 2);
    updates(1);
    h.tap(buttonAt(pause));
    EXPECT_TRUE(h.log.contains("gamePause"));
    EXPECT_TRUE(g->pauseLayer->isVisible());
}

// On the result the pages lie over its two buttons: a touch on the heroine's button reads the
// page and leads nowhere; after the last page the button leads to her screen.
TEST_F(Teach, TheResultsButtonsWaitUntilTheLastPageIsRead) {
    startBattle(1, [](QM_App& a) { a.teachIndex = 5; });
    QM_Result* r = winBattle();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(page(), "g_teach5.png");
    const Vec2 heroine = buttonAt(r->childByTag(QM_Result::kHeroineTag));
    h.audio.calls.clear();
    h.tap(heroine);
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Result>(), r);
    EXPECT_FALSE(clicked());
    EXPECT_EQ(page(), "");
    EXPECT_EQ(stored(), 6);
    h.tap(heroine);
    EXPECT_TRUE(clicked());
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_MeiZi>(), nullptr);
}

// A fresh install: the first battle freezes under pages 0 and 1; its result shows 2, then 3,
// which leads to the level map; the next result shows 4, which leads to the heroine; the one
// after shows 5. The store holds the step after every page, and nothing shows after the last.
TEST_F(Teach, AFreshInstallReadsTheSixPagesInOrder) {
    start();
    EXPECT_EQ(stored(), 0);
    // The daily reward, then Start, then the heroine's map button, as a player opens the game.
    QM_Menu* menu = running<QM_Menu>();
    QM_Eday* reward = h.first<QM_Eday>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(reward, nullptr);
    h.tap(h.centreOf(reward->childByTag(QM_Eday::kCollectTag)));
    h.tap(buttonAt(menu->childByTag(QM_Menu::kStartTag)));
    h.advanceSeconds(0.6);
    QM_MeiZi* heroine = running<QM_MeiZi>();
    ASSERT_NE(heroine, nullptr);
    h.tap(pictureAt("role_ui2.png"));
    h.advanceSeconds(0.6);
    EXPECT_EQ(page(), "") << "the map has no page";

    QM_Game* g = fightFromMap();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(page(), "g_teach0.png");
    EXPECT_TRUE(g->paused);
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(page(), "g_teach1.png");
    EXPECT_TRUE(g->paused) << "still frozen under the second page";
    updates(150);
    EXPECT_EQ(g->moveDistance, 0);
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(page(), "");
    EXPECT_FALSE(g->paused);

    ASSERT_NE(winBattle(), nullptr);
    EXPECT_EQ(page(), "g_teach2.png");
    EXPECT_EQ(stored(), 2);
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(page(), "g_teach3.png");
    ASSERT_NE(running<QM_Result>(), nullptr);
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 4);
    h.advanceSeconds(0.6);
    ASSERT_NE(running<QM_Guanka>(), nullptr) << "page 3 leads to the level map";

    g = fightFromMap();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(page(), "");
    EXPECT_FALSE(g->paused);
    ASSERT_NE(winBattle(), nullptr);
    EXPECT_EQ(page(), "g_teach4.png");
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 5);
    h.advanceSeconds(0.6);
    heroine = running<QM_MeiZi>();
    ASSERT_NE(heroine, nullptr) << "page 4 leads to the heroine";

    h.tap(pictureAt("role_ui2.png"));
    h.advanceSeconds(0.6);
    ASSERT_NE(fightFromMap(), nullptr);
    QM_Result* r = winBattle();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(page(), "g_teach5.png");
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 6);
    EXPECT_EQ(page(), "");
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Result>(), r) << "the last page leads nowhere";

    h.tap(buttonAt(r->childByTag(QM_Result::kLevelsTag)));
    h.advanceSeconds(0.6);
    ASSERT_NE(fightFromMap(), nullptr);
    EXPECT_EQ(page(), "");
    ASSERT_NE(winBattle(), nullptr);
    EXPECT_EQ(page(), "");
    EXPECT_EQ(stored(), 6);
}

// A save left at any step shows that step's page on the screen that shows it, and the later
// pages in order; a save past the last page shows none.
TEST_F(Teach, ASavedStepResumesAtItsPage) {
    const struct {
        int step;
        const char* battle;  // the page over the next battle
        const char* result;  // the page over its result, once the battle's pages are read
    } cases[] = {{0, "g_teach0.png", "g_teach2.png"},
                 {1, "g_teach1.png", "g_teach2.png"},
                 {2, "", "g_teach2.png"},
                 {3, "", "g_teach3.png"},
                 {4, "", "g_teach4.png"},
                 {5, "", "g_teach5.png"},
                 {6, "", ""},
                 {40, "", ""}};
    for (const auto& c : cases) {
        seedSave([&](kite::KeyValueStore& s) { s.setInt("game_teach_index", c.step); });
        restart();
        ASSERT_EQ(app_()->teachIndex, c.step);
        QM_Game* g = fightFromStart();
        ASSERT_NE(g, nullptr) << c.step;
        EXPECT_EQ(page(), c.battle) << c.step;
        EXPECT_EQ(g->paused, *c.battle != '\0') << c.step;
        for (int read = 0; read < 2 && overlay(); ++read) h.tap(kEmptySpot);  // the battle's pages
        EXPECT_FALSE(g->paused) << c.step;
        ASSERT_NE(winBattle(), nullptr) << c.step;
        EXPECT_EQ(page(), c.result) << c.step;
    }
}

// Closed mid-tutorial, the app comes back at the page it was on: after page 0 in the battle, and
// after page 2 on the result.
TEST_F(Teach, ARestartResumesAtThePageItWasOn) {
    start();
    ASSERT_NE(fightFromStart(), nullptr);
    h.tap(kEmptySpot);
    EXPECT_EQ(page(), "g_teach1.png");
    restart();
    ASSERT_NE(fightFromStart(), nullptr);
    EXPECT_EQ(page(), "g_teach1.png");
    h.tap(kEmptySpot);
    ASSERT_NE(winBattle(), nullptr);
    EXPECT_EQ(page(), "g_teach2.png");
    h.tap(kEmptySpot);
    EXPECT_EQ(page(), "g_teach3.png");
    restart();
    ASSERT_NE(fightFromStart(), nullptr);
    EXPECT_EQ(page(), "");
    ASSERT_NE(winBattle(), nullptr);
    EXPECT_EQ(page(), "g_teach3.png");
    h.tap(kEmptySpot);
    EXPECT_EQ(stored(), 4);
}

// The result hears "dealTeach4" and "dealTeach5" once each, and only at the steps that want them.
TEST_F(Teach, TheResultTakesEachLaterPageOnce) {
    startBattle(1, [](QM_App& a) { a.teachIndex = 4; });
    QM_Result* r = winBattle();
    ASSERT_NE(r, nullptr);
    const auto pages = [&] {
        int n = 0;
        for (kite::Node* c : r->children()) n += dynamic_cast<QM_Teach*>(c) != nullptr;
        return n;
    };
    EXPECT_EQ(pages(), 1);
    h.director().notifications().post(note::kDealTeach4);
    EXPECT_EQ(pages(), 1) << "page 4 opens once";
    app_()->teachIndex = 5;
    h.director().notifications().post(note::kDealTeach5);
    EXPECT_EQ(pages(), 2);
    h.director().notifications().post(note::kDealTeach5);
    EXPECT_EQ(pages(), 2) << "page 5 opens once";

    startBattle(1, [](QM_App& a) { a.teachIndex = 3; });
    r = winBattle();
    ASSERT_NE(r, nullptr);
    h.director().notifications().post(note::kZhenRCallback);
    h.director().notifications().post(note::kDealTeach5);
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Result>(), r) << "page 3 listens for neither";
    EXPECT_EQ(pages(), 1);
}

}  // namespace
