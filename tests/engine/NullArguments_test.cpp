/*
 * Passes null nodes, actions and callbacks to the engine's calls and checks that each call logs
 * under its own name and leaves the scene usable. The first test is a table of lambdas run top to
 * bottom against one harness, one scene, one node and one menu. A row therefore has to undo what
 * it changes, or a later row sees it. The loop clears the log before each row, so line counts
 * belong to that row alone. The second test covers the opposite case, a failed lookup that must
 * log nothing.
 */
#include <gtest/gtest.h>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

// Content can be missing (a sprite of a missing frame is null), so every call that takes a node or
// an action shrugs off null with one line naming the call, in every build.
TEST(NullArgumentTest, EveryCallThatTakesANodeOrAnActionLogsOneLineAndCarriesOn) {
    testkit::Harness h;
    Scene* scene = Scene::create();
    h.director().start(scene);
    // This node and the menu are the scene's two children, which is the size of 2 that the
    // removeChild and reorderChild rows expect.
    Node* node = Node::create();
    scene->addChild(node);
    Menu* menu = Menu::create();
    scene->addChild(menu);

    const struct {
        // Serves as the failure trace and as the text counted in the log, so it has to match the
        // name the engine logs.
        const char* call;
        std::function<bool()> runAndCheck;  // true when all is as it should be afterwards
        size_t calls = 1;                   // each refused call says one line
    } cases[] = {
        {"Node::addChild",
         [&] {
             node->addChild(nullptr, 3, 7);
             return node->children().empty();
         }},
        {"Node::removeChild",
         [&] {
             scene->removeChild(nullptr, true);
             return scene->children().size() == 2;
         }},
        {"Node::reorderChild",
         [&] {
             scene->reorderChild(nullptr, 5);
             return scene->children().size() == 2;
         }},
        {"Node::runAction",
         [&] { return node->runAction(nullptr) == nullptr && node->runningActionCount() == 0; }},
        {"Node::stopAction",
         [&] {
             // An action is running first, so that a null taken to mean "stop everything" would
             // show. It is stopped again afterwards because the ActionRunner::add row expects this
             // same node to have none.
             node->runAction(RepeatForever::create(RotateBy::create(1, 10)));
             node->stopAction(nullptr);
             bool kept = node->runningActionCount() == 1;
             node->stopAllActions();
             return kept;
         }},
        {"Menu::addButton",
         [&] {
             menu->addButton(nullptr, 0, 4);
             return menu->children().empty();
         }},
        {"Menu::createWith", [&] { return Menu::createWith(nullptr)->children().empty(); }},
        {"MenuButton::create", [&] { return MenuButton::create(nullptr, Node::create(), {}) == nullptr; }},
        {"ScrollView::create",
         [&] {
             // A null container does not make the create fail: the view must still have a
             // container, attached to it as parent.
             ScrollView* view = ScrollView::create({100, 100}, nullptr);
             return view->container() != nullptr && view->container()->parent() == view;
         }},
        {"Sequence::create",
         [&] {
             // The steps that exist still run, in order.
             Node* mover = Node::create();
             scene->addChild(mover);
             // The mover goes from (0, 0) to (10, 0), is placed at (0, 50), then moves to (5, 50).
             // Ending at the null would leave it at (10, 0). The two moves take 0.2 s, so 0.3 s is
             // enough to finish.
             mover->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), nullptr,
                                                Place::create({0, 50}), MoveBy::create(0.1f, {5, 0})}));
             h.advanceSeconds(0.3);
             bool ran = mover->position() == Vec2(5, 50);
             mover->removeFromParent();
             return ran;
         }},
        {"RepeatForever::create", [&] { return RepeatForever::create(nullptr) == nullptr; }},
        {"Animate::create", [&] { return Animate::create(nullptr) == nullptr; }},
        {"Director::start",
         [&] {
             h.director().start(nullptr);
             return h.director().runningScene() == scene;
         }},
        {"TouchRouter::add",
         [&] {
             h.director().touches().add(nullptr, 0, true);
             // The tap sends a touch through the router after the refused add, so a null kept in
             // its list would be met here. The row's real check is the log count in the loop.
             h.tap({1, 1});
             return true;
         }},
        {"KeyRouter::add",
         [&] {
             h.director().keys().add(nullptr);
             h.keyBack();
             return true;
         }},
        {"FrameStore::addFrame",
         [&] {
             h.director().frames().addFrame("nothing.png", nullptr);
             return h.director().frames().findFrame("nothing.png") == nullptr;
         }},
        {"Scheduler::schedule",
         [&] {
             // Two refusals, a null target and then an empty callback on a real node, hence the 2
             // below. Advancing 0.05 s passes several 0.01 s intervals, giving a wrongly kept
             // entry time to fire.
             h.director().scheduler().schedule(nullptr, "tick", 0.01f, [](float) {});
             h.director().scheduler().schedule(node, "tick", 0.01f, {});
             h.advanceSeconds(0.05);
             return !h.director().scheduler().isScheduled(node, "tick");
         },
         2},
        {"ActionRunner::add",
         [&] {
             // The null is the action in the first call and the target in the second, and each
             // must log its own line.
             h.director().actions().add(nullptr, node, false);
             h.director().actions().add(RotateBy::create(1, 10), nullptr, false);
             return node->runningActionCount() == 0;
         },
         2},
        {"NotificationHub::addObserver",
         [&] {
             h.director().notifications().addObserver(nullptr, "x", [] {});
             h.director().notifications().post("x");
             return h.director().notifications().observerCount() == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        h.log.clear();
        EXPECT_TRUE(c.runAndCheck());
        EXPECT_EQ(h.log.count(c.call), c.calls);
        // Together with the count by name, this total rules out extra lines from other calls, such
        // as a null passed further down and reported twice.
        EXPECT_EQ(h.log.lines().size(), c.calls) << "one line a call, nothing else";
    }
}

TEST(NullArgumentTest, LookingUpAMissingTagToRemoveIsQuiet) {
    testkit::Harness h;
    Scene* scene = Scene::create();
    h.director().start(scene);
    scene->addChild(Node::create(), 0, 1);
    // The only child has tag 1, so tag 2 finds nothing. Handing that null result on to removeChild
    // would log a line, as the table above shows.
    scene->removeChildByTag(2);
    EXPECT_EQ(scene->children().size(), 1u);
    EXPECT_TRUE(h.log.lines().empty());
}

}  // namespace
