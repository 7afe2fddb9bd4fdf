// The level map: which levels answer, what the briefing asks for, how the map drags, where its
// buttons and keys lead, and the battle a level starts.
#include <algorithm>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/battle/content/QM_Sp.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Teach.h"
#include "tests/game/BattleFixture.h"

using kite::Vec2;

namespace {

// A drag has to begin where no level button can take the touch, so this height is also the default
// finishing height in drag.
constexpr float kEmptyRowY = 20;  // below every level button: a finger here drags the map

// Every test opens the map with openMap and then acts on it through touches and keys, as a player
// would. The helpers find their targets from the live nodes, so a point has to be asked for after
// the map has moved, not before.
struct Guanka : BattleFixture {
    // The map, opened on a record that prepare has changed.
    QM_Guanka* openMap(const Prepare& prepare = {}) {
        // Starting only when no app exists lets one test open the map several times, as
        // StartFightsTheLevelTouched does. The record is changed before the scene is created, so
        // the map is built from the changed values.
        if (!app) start();
        if (prepare) prepare(*app_());
        h.director().replace(QM_Guanka::scene(), 0);
        h.advanceFrames(2);
        return running<QM_Guanka>();
    }
    // Aims at the centre of the button's first child, because the entry in levelButtons is the
    // menu around it. The level must be inside the window for a tap there to count, hence
    // showLevel for the far columns.
    Vec2 levelAt(QM_Guanka* g, int index) { return h.centreOf(g->levelButtons.at(index)->children().at(0)); }
    // The press is made on the empty row whatever toY is; toY only slants the move and the
    // release.
    void drag(float fromX, float toX, float toY = kEmptyRowY) {
        h.press({fromX, kEmptyRowY});
        h.move({toX, toY});
        h.release({toX, toY});
    }
    // Drags the map until the level's column is near the middle of the window.
    void showLevel(QM_Guanka* g, int index) {
        // Columns are 240 apart and the first button stands at x 80, so an unclamped result brings
        // the button to x 480. Column 6 gives 400 - 1440 = -1040, and 1520 - 1040 = 480. Column 12
        // gives -2480, which is held at -2272, the furthest the map goes.
        const float wanted = std::clamp(400.0f - 240 * LEVEL_GRID[index].column, -2272.0f, 0.0f);
        // The map moves by the distance the finger travels, so the finger covers the difference
        // between the wanted and the present position. The end point may lie far outside the
        // window. No briefing may be open, since the map does not drag under one.
        drag(500, 500 + wanted - g->mapStrip->position().x);
    }
    // Null when the panel has no target or when the tagged node is not a sprite, so callers check
    // it before reading the picture.
    kite::Sprite* target(QM_Guanka* g) {
        return dynamic_cast<kite::Sprite*>(g->briefing->childByTag(QM_Guanka::kTargetTag));
    }
    // Reads the first digit label on the panel. A label left over from an earlier briefing would
    // therefore be the one reported.
    std::string countShown(QM_Guanka* g) {
        for (kite::Node* n : g->briefing->children())
            if (auto* digits = dynamic_cast<kite::DigitLabel*>(n)) return digits->string();
        return "";
    }
};

// Levels 1 and 2 open, level 1 won; level 3 and beyond still locked.
void firstLevelWon(QM_App& a) {
    // The arrays count from 0, so index 0 is level 1. Tests using this record tap index 0 or 1 for
    // an open level and index 2 for a locked one.
    a.levelOpen[0] = a.levelOpen[1] = true;
    a.levelComplete[0] = true;
}

TEST_F(Guanka, EachLevelShowsItsLockOrItsCompletedMark) {
    QM_Guanka* g = openMap(firstLevelWon);
    ASSERT_NE(g, nullptr);
    const struct {
        int index;
        // Index 0 is won and shows only its mark, index 1 is open but not won and shows neither,
        // and 2 and 19 show only the lock.
        bool lock, done;
    } cases[] = {{0, false, true}, {1, false, false}, {2, true, false}, {19, true, false}};
    for (const auto& c : cases) {
        kite::Node* lock = g->mapStrip->childByTag(QM_Guanka::kLockTag + c.index);
        kite::Node* done = g->mapStrip->childByTag(QM_Guanka::kCompletedTag + c.index);
        // Both nodes exist for a level in any state and only their visibility differs, so a
        // missing node is a failure here and not a hidden mark.
        ASSERT_TRUE(lock && done) << c.index;
        EXPECT_EQ(lock->isVisible(), c.lock) << c.index;
        EXPECT_EQ(done->isVisible(), c.done) << c.index;
    }
}

// Hand-placed: a swapped column and row or a wrong offset puts a level elsewhere.
TEST_F(Guanka, TheLevelsSitOnTheirGridOfTheMap) {
    QM_Guanka* g = openMap();
    ASSERT_NE(g, nullptr);
    const struct {
        int index;
        // Each mark lies 75 right of and 75 below its button: 80 + 75 = 155 and 530 - 75 = 455.
        // Positions are in the map strip's own space and do not depend on dragging.
        Vec2 button, mark;
    } cases[] = {{0, {80, 530}, {155, 455}}, {9, {1520, 280}, {1595, 205}}, {19, {2960, 280}, {3035, 205}}};
    for (const auto& c : cases) {
        EXPECT_EQ(g->levelButtons[c.index]->position(), c.button) << c.index;
        // Being a child of the strip is what makes a button travel with the map when it is
        // dragged.
        EXPECT_EQ(g->levelButtons[c.index]->parent(), g->mapStrip) << c.index;
        EXPECT_EQ(g->mapStrip->childByTag(QM_Guanka::kLockTag + c.index)->position(), c.mark) << c.index;
    }
    std::vector<std::string> numbers;
    for (kite::Node* n : g->mapStrip->children())
        if (auto* d = dynamic_cast<kite::DigitLabel*>(n)) numbers.push_back(d->string());
    // Stops the test before front and back are called on a list that might be empty. The labels
    // are collected in child order, so the checks below also need the numbers to have been added
    // from 1 to 20.
    ASSERT_EQ(numbers.size(), 20u);
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers.back(), "20");
    size_t across = 0, down = 0;
    for (kite::Node* n : g->mapStrip->children()) {
        across += n->tag() == QM_Guanka::kPathAcrossTag;
        down += n->tag() == QM_Guanka::kPathDownTag;
    }
    // Twelve pieces across and seven down make 19, one link between each two neighbouring levels
    // of the 20.
    EXPECT_EQ(across, 12u);
    EXPECT_EQ(down, 7u);
    // All the down pieces share one tag, so this lookup yields a single one of them.
    EXPECT_EQ(g->mapStrip->childByTag(QM_Guanka::kPathDownTag)->position(), (Vec2{378, 356}));
}

TEST_F(Guanka, ALockedLevelDoesNotAnswerNotEvenAfterABriefingCloses) {
    QM_Guanka* g = openMap(firstLevelWon);
    ASSERT_NE(g, nullptr);
    // A value that none of the taps below would set: if it is still 7 afterwards, the locked level
    // did not write its index.
    app_()->levelIndex = 7;
    h.tap(levelAt(g, 2));
    EXPECT_FALSE(g->briefing->isVisible());
    EXPECT_FALSE(clicked());
    EXPECT_EQ(app_()->levelIndex, 7);

    h.tap(levelAt(g, 1));
    ASSERT_TRUE(g->briefing->isVisible());
    EXPECT_EQ(app_()->levelIndex, 1);
    // The tap on the open level has already made a click, so the record is emptied to let the next
    // check hear only the close button.
    h.audio.calls.clear();
    h.tap(buttonAt(g->briefing->childByTag(QM_Guanka::kCloseTag)));
    EXPECT_FALSE(g->briefing->isVisible());
    EXPECT_FALSE(clicked()) << "closing the briefing is silent";

    h.tap(levelAt(g, 2));
    EXPECT_FALSE(g->briefing->isVisible()) << "closing gives touches back to open levels only";
    EXPECT_EQ(app_()->levelIndex, 1);
    h.tap(levelAt(g, 0));
    EXPECT_TRUE(g->briefing->isVisible()) << "an open level answers again";
    EXPECT_EQ(app_()->levelIndex, 0);
}

// Under the open briefing the levels and Back are asleep: only its close and Start answer.
TEST_F(Guanka, WhileTheBriefingIsOpenOnlyItsButtonsAnswer) {
    QM_Guanka* g = openMap(firstLevelWon);
    ASSERT_NE(g, nullptr);
    h.tap(levelAt(g, 1));
    ASSERT_TRUE(g->briefing->isVisible());
    h.tap(levelAt(g, 0));
    // Index 0 is an open level, so it is the briefing and not a lock that keeps the index at 1.
    EXPECT_EQ(app_()->levelIndex, 1);
    h.tap(buttonAt(g->backButton));
    // The same wait is enough for Back to reach the next screen in BackClicksAndLeadsToTheHeroine,
    // so a button that did answer would show here.
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_Guanka>(), g);
}

TEST_F(Guanka, TheBriefingShowsTheTargetAndWritesTheMission) {
    QM_Guanka* g = openMap(firstLevelWon);
    ASSERT_NE(g, nullptr);
    h.tap(levelAt(g, 1));
    EXPECT_TRUE(clicked());
    ASSERT_NE(target(g), nullptr);
    EXPECT_EQ(target(g)->resourceName(), "enemy0_0.png");
    EXPECT_EQ(countShown(g), "25");
    EXPECT_EQ(app_()->targetKind, 0);
    EXPECT_EQ(app_()->targetCount, 25);
    const kite::Size win = h.director().winSize();
    // Centres a box 507 wide and 500 high, with y0 at its top edge, and cuts both to whole points.
    // In a window 1000 wide, 493 / 2 = 246.5 becomes 246. Without the cut an odd difference would
    // miss by half a point.
    const float x0 = static_cast<float>(static_cast<int>((win.width - 507) / 2));
    const float y0 = static_cast<float>(static_cast<int>(win.height - (win.height - 500) / 2));
    EXPECT_EQ(g->briefing->childByTag(QM_Guanka::kPanelTag)->position(), (Vec2{x0, y0}));
    EXPECT_EQ(g->briefing->childByTag(QM_Guanka::kStartTag)->position(), (Vec2{x0 + 148, y0 - 408}));
    EXPECT_EQ(g->briefing->zOrder(), 10000);

    h.tap(buttonAt(g->briefing->childByTag(QM_Guanka::kCloseTag)));
    h.tap(levelAt(g, 0));
    EXPECT_EQ(countShown(g), "15") << "the panel is rebuilt for the level touched";
    // One target after two briefings shows that the first panel's contents were removed and not
    // covered over.
    EXPECT_EQ(std::count_if(g->briefing->children().begin(), g->briefing->children().end(),
                            [](kite::Node* n) { return n->tag() == QM_Guanka::kTargetTag; }),
              1);
}

// Levels 10 and 20 bring a boss; every other level clears what a boss level left.
TEST_F(Guanka, BossLevelsAndTheLevelsAfterThem) {
    QM_Guanka* g = openMap([](QM_App& a) {
        std::fill(a.levelOpen, a.levelOpen + 20, true);
        // Both flags start raised so that the first briefing has something to clear.
        a.bossDefeated = a.bossSpawned = true;
    });
    ASSERT_NE(g, nullptr);
    showLevel(g, 19);
    const struct {
        int index;
        const char* picture;
        float scale;
        const char* count;
        bool boss;
        // The order alternates boss and ordinary levels, so bossLevel has to be both set and
        // cleared, and returning to index 19 has to restore bossIndex 1. The three levels are all
        // reached from the one map position set above.
        int bossIndex;
    } cases[] = {{19, "enemy101_0.png", 0.6f, "1", true, 1},
                 {18, "enemy24_0.png", 1, "6", false, 0},
                 {19, "enemy101_0.png", 0.6f, "1", true, 1},
                 {17, "enemy7_0.png", 1, "40", false, 0}};
    for (const auto& c : cases) {
        h.tap(levelAt(g, c.index));
        ASSERT_TRUE(g->briefing->isVisible()) << c.index;
        ASSERT_NE(target(g), nullptr) << c.index;
        EXPECT_EQ(target(g)->resourceName(), c.picture) << c.index;
        EXPECT_FLOAT_EQ(target(g)->scaleX(), c.scale) << c.index;
        EXPECT_EQ(countShown(g), c.count) << c.index;
        EXPECT_EQ(app_()->bossLevel, c.boss) << c.index;
        EXPECT_EQ(app_()->bossIndex, c.bossIndex) << c.index;
        EXPECT_FALSE(app_()->bossDefeated) << c.index;
        EXPECT_FALSE(app_()->bossSpawned) << c.index;
        // An open briefing keeps the levels from answering and the map from dragging, so it is
        // closed before the next tap and before showLevel below.
        h.tap(buttonAt(g->briefing->childByTag(QM_Guanka::kCloseTag)));
    }
    showLevel(g, 9);
    h.tap(levelAt(g, 9));
    EXPECT_EQ(target(g)->resourceName(), "enemy100_0.png");
    EXPECT_FLOAT_EQ(target(g)->scaleY(), 0.6f);
    EXPECT_EQ(countShown(g), "1");
    // bossIndex is 0 here as it is on ordinary levels, so only bossLevel tells the two apart.
    EXPECT_TRUE(app_()->bossLevel);
    EXPECT_EQ(app_()->bossIndex, 0);
}

// Each drag starts where the last one left the map.
TEST_F(Guanka, TheMapDragsSidewaysBetweenItsEnds) {
    QM_Guanka* g = openMap();
    ASSERT_NE(g, nullptr);
    const struct {
        float from, to, toY;
        // The expected positions build on one another, so the rows cannot be reordered. From -500,
        // the drag from 600.7 to 550.2 counts as 600 to 550 and gives -550. From there -3100 is
        // pinned at -2272, 100 back gives -2172, and 2890 more would pass the near end and stops
        // at 0.
        float x;
    } drags[] = {
        {500, 800, kEmptyRowY, 0},        // nothing further left to show
        {800, 300, kEmptyRowY, -500},     // dragged with the finger
        {600.7f, 550.2f, 400, -550},      // whole points; a slanting finger moves it sideways only
        {100, -3000, kEmptyRowY, -2272},  // pinned at the far end
        {300, 400, kEmptyRowY, -2172},   {10, 2900, kEmptyRowY, 0},
    };
    for (const auto& d : drags) {
        drag(d.from, d.to, d.toY);
        EXPECT_EQ(g->mapStrip->position(), (Vec2{d.x, 0})) << d.from << " -> " << d.to;
    }
}

TEST_F(Guanka, AnOpenBriefingHoldsTheMapStill) {
    QM_Guanka* g = openMap(firstLevelWon);
    ASSERT_NE(g, nullptr);
    drag(600, 500);
    ASSERT_EQ(g->mapStrip->position().x, -100);
    h.tap(levelAt(g, 1));
    ASSERT_TRUE(g->briefing->isVisible());
    drag(600, 100);
    EXPECT_EQ(g->mapStrip->position().x, -100);
    h.tap(buttonAt(g->briefing->childByTag(QM_Guanka::kCloseTag)));
    // Another 100 to the left from -100 gives -200, so the 500 travelled under the briefing was
    // dropped and not saved up.
    drag(600, 500);
    EXPECT_EQ(g->mapStrip->position().x, -200) << "closed: the map drags again";
}

TEST_F(Guanka, TheKeysOnlyLog) {
    QM_Guanka* g = openMap();
    ASSERT_NE(g, nullptr);
    h.keyBack();
    h.keyMenu();
    // Leaves time for a change of screen to finish, so the same map still running means that
    // neither key began one.
    h.advanceSeconds(0.6);
    EXPECT_TRUE(h.log.contains("Android- KeyBackClicked!"));
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    EXPECT_EQ(running<QM_Guanka>(), g);
    EXPECT_FALSE(h.java.exits);
}

TEST_F(Guanka, BackClicksAndLeadsToTheHeroine) {
    QM_Guanka* g = openMap([](QM_App& a) { a.menuMusicPending = true; });
    ASSERT_NE(g, nullptr);
    // The request for menu music was set before the map opened, and opening the map uses it up.
    EXPECT_FALSE(app_()->menuMusicPending);
    h.audio.calls.clear();
    // Emptied so that the exit text looked for at the end can only come from leaving the map.
    h.log.clear();
    h.tap(buttonAt(g->backButton));
    EXPECT_TRUE(clicked());
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_MeiZi>(), nullptr);
    EXPECT_TRUE(h.log.contains("exit"));
}

// Start is silent and the battle that follows fights the level touched: its mission strip, and on a
// boss level the boss of that level.
TEST_F(Guanka, StartFightsTheLevelTouched) {
    const struct {
        int index;
        const char* mission;
        const char* count;
        // The kind is 200 plus the bossIndex set by the briefing: index 9 has bossIndex 0 and
        // gives 200, index 19 has 1 and gives 201.
        int boss;  // the kind that arrives first; 0 for none
    } cases[] = {{2, "mb1.png", "15", 0}, {19, "mb101.png", "1", 201}, {9, "mb100.png", "1", 200}};
    for (const auto& c : cases) {
        QM_Guanka* g = openMap([](QM_App& a) {
            std::fill(a.levelOpen, a.levelOpen + 20, true);
            a.teach0Complete = true;              // no start delay: a boss comes at once
            a.teachIndex = QM_Teach::kPageCount;  // nor a battle frozen under the tutorial
        });
        ASSERT_NE(g, nullptr);
        showLevel(g, c.index);
        h.tap(levelAt(g, c.index));
        h.audio.calls.clear();
        h.tap(buttonAt(g->briefing->childByTag(QM_Guanka::kStartTag)));
        EXPECT_FALSE(clicked()) << c.index;
        // Waits up to 60 frames for the battle to exist and to have its update scheduled, since it
        // does not run at once after the tap. The order in the condition matters: game() is null
        // until then.
        for (int i = 0; i < 60 && !(game() && game()->isScheduled("updateGame")); ++i) h.advanceFrames(1);
        QM_Game* battle = game();
        ASSERT_NE(battle, nullptr) << c.index;
        EXPECT_EQ(app_()->levelIndex, c.index);
        std::vector<std::string> strip;
        for (kite::Node* n : battle->missionLayer->children()) {
            if (auto* s = dynamic_cast<kite::Sprite*>(n)) strip.push_back(s->resourceName());
            if (auto* d = dynamic_cast<kite::DigitLabel*>(n)) strip.push_back(d->string());
        }
        EXPECT_NE(std::find(strip.begin(), strip.end(), c.mission), strip.end()) << c.index;
        // The count is the last sprite or digit label on the mission layer, so anything added
        // after it would break this check.
        EXPECT_EQ(strip.back(), c.count) << c.index;
        updates(2);
        int bosses = 0;
        for (kite::Node* n : battle->enemyLayer->children())
            if (auto* sp = dynamic_cast<QM_Sp*>(n)) bosses += sp->kind == c.boss;
        // For the ordinary level c.boss is 0, so the loop counts enemies of kind 0 and expects
        // none after these first updates.
        EXPECT_EQ(bosses, c.boss ? 1 : 0) << c.index;
    }
}

}  // namespace
