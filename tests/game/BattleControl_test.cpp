#include "engine/scene/Layer.h"
#include "tests/game/BattleFixture.h"

namespace {

using BattleControl = BattleFixture;
using kite::Vec2;

// The heroine keeps her offset from the finger and stays within x 100 .. winW-200, y 100 .. winH-100.
TEST_F(BattleControl, DragIsRelativeAndBounded) {
    QM_Game* g = startBattle(1);
    const float w = g->winSize.width, ht = g->winSize.height;
    const struct {
        Vec2 to;
        Vec2 expected;
    } cases[] = {
        {{550, 310}, {250, 330}},        // 50 right, 10 down of where the finger began
        {{520, -400}, {220, 100}},       // far below: she stays on the floor, x still follows
        {{520, 2000}, {220, ht - 100}},  // far above
        {{5000, 300}, {w - 200, 320}},   // far right
        {{-5000, 300}, {100, 320}},      // far left
        {{-5000, -5000}, {100, 100}},    // both at once
        {{601, 341}, {301, 361}},        // just inside, by the offset
    };
    for (const auto& c : cases) {
        hero()->setPosition(200, 320);
        h.press({500, 300});
        h.move(c.to);
        EXPECT_EQ(hero()->position(), c.expected) << c.to.x << "," << c.to.y;
        h.release(c.to);
        EXPECT_EQ(hero()->position(), c.expected);  // lifting the finger leaves her there
    }
}

TEST_F(BattleControl, NoDragWhileFrozenDeadOrCleared) {
    const struct {
        const char* name;
        void (*freeze)(QM_Game&, QM_App&);
    } cases[] = {
        {"paused", [](QM_Game& g, QM_App&) { g.paused = true; }},
        {"dead", [](QM_Game&, QM_App& a) { a.roleDead = true; }},
        {"cleared", [](QM_Game&, QM_App& a) { a.levelCleared = true; }},
    };
    for (const auto& c : cases) {
        QM_Game* g = startBattle(1);
        c.freeze(*g, *app_());
        const Vec2 before = hero()->position();
        h.press({500, 300});
        h.move({600, 400});
        EXPECT_EQ(hero()->position(), before) << c.name;
        h.release({600, 400});
    }
    // A drag that began in play stops when the battle freezes.
    QM_Game* g = startBattle(1);
    h.press({500, 300});
    h.move({520, 300});
    const Vec2 moved = hero()->position();
    g->paused = true;
    h.move({700, 400});
    EXPECT_EQ(hero()->position(), moved);
}

// The desktop's keys steer through the same bounds as a drag.
TEST_F(BattleControl, SteeringKeepsTheBounds) {
    QM_Game* g = startBattle(1);
    const float w = g->winSize.width, ht = g->winSize.height;
    const struct {
        Vec2 to, expected;
    } cases[] = {{{400, 300}, {400, 300}},
                 {{0, 0}, {100, 100}},
                 {{w, ht}, {w - 200, ht - 100}},
                 {{99, 101}, {100, 101}},
                 {{w - 199, 300}, {w - 200, 300}}};
    for (const auto& c : cases) {
        g->steerRole(c.to.x, c.to.y);
        EXPECT_EQ(hero()->position(), c.expected) << c.to.x << "," << c.to.y;
    }
}

TEST_F(BattleControl, StartSprintButtonSpendsOneAndSprints) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.ccCount = 2; });
    const int used = app_()->statTotalUseItem, sprints = app_()->statCcNum;
    h.tap({g->winSize.width / 2, g->winSize.height - 212});
    QM_App* a = app_();
    EXPECT_EQ(a->ccCount, 1);
    EXPECT_EQ(a->statTotalUseItem, used + 1);
    EXPECT_EQ(a->statCcNum, sprints + 1);
    EXPECT_FALSE(g->childByTag(QM_Game::kStartSprintTag)->isVisible());
    EXPECT_TRUE(a->fastMode);
    EXPECT_EQ(a->fastLength, 300);
    EXPECT_EQ(a->sprintFactor, 5);
    EXPECT_FALSE(g->sprintStarting);
    EXPECT_TRUE(h.log.contains("start_role_move_distance = 0"));
    // The hidden button takes no second press.
    h.tap({g->winSize.width / 2, g->winSize.height - 212});
    EXPECT_EQ(a->ccCount, 1);
}

// A sprint sends the enemies on screen out of the bottom, clears every bullet and releases the
// one-at-a-time kinds' locks.
TEST_F(BattleControl, SprintStartSweepsEnemiesAndBullets) {
    QM_Game* g = startBattle(1);
    updates(95);
    ASSERT_FALSE(g->enemyLayer->children().empty());
    ASSERT_FALSE(bullets(0, 39).empty());
    g->enemy23Lock = g->enemy24Lock = true;
    g->super_move(40, 5);
    for (kite::Node* b : g->bulletBatch->children()) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(b->runningActionCount(), 0u);
    }
    for (kite::Node* e : g->enemyLayer->children()) EXPECT_GE(e->runningActionCount(), 1u);
    kite::RefPtr<kite::Node> enemy(g->enemyLayer->children().front());
    const float y = enemy->position().y;
    updates(14);
    EXPECT_LT(enemy->position().y, y - 300);
    EXPECT_FALSE(g->enemy23Lock);
    EXPECT_FALSE(g->enemy24Lock);
}

}  // namespace
