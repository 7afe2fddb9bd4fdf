#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

// A layer that records what reaches it.
class Probe : public Layer {
  public:
    static Probe* create(std::vector<std::string>* log, std::string name, bool claim = true) {
        auto* p = new Probe();
        p->log_ = log;
        p->name_ = std::move(name);
        p->claim_ = claim;
        p->autorelease();
        return p;
    }
    bool onTouchBegan(const Touch&) override {
        log_->push_back(name_ + ":began");
        if (onBegan) onBegan();
        return claim_;
    }
    void onTouchMoved(const Touch&) override { log_->push_back(name_ + ":moved"); }
    void onTouchEnded(const Touch&) override { log_->push_back(name_ + ":ended"); }
    void onTouchCancelled(const Touch&) override { log_->push_back(name_ + ":cancelled"); }
    void onKeyBack() override { log_->push_back(name_ + ":back"); }
    void onKeyMenu() override { log_->push_back(name_ + ":menu"); }
    std::function<void()> onBegan;

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claim_ = true;
};

using Log = std::vector<std::string>;

struct TouchTest : ::testing::Test {
    Log log;  // outlives the harness, whose teardown still reports exits
    testkit::Harness h;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        h.director().start(scene);
    }
    Probe* probe(const std::string& name, int priority, bool swallows = true, bool claim = true) {
        Probe* p = Probe::create(&log, name, claim);
        p->setTouchEnabled(true, priority, swallows);
        scene->addChild(p);
        return p;
    }
    // A button of 100 × 50 centred at the point, in a menu of its own.
    Menu* button(Vec2 at, int* presses, int priority = Menu::kDefaultPriority, Node* parent = nullptr) {
        auto* normal = ColorLayer::create({255, 0, 0, 255}, {100, 50});
        auto* b = MenuButton::create(normal, nullptr, [presses](Node*) { ++*presses; });
        b->setPosition(at);
        Menu* m = Menu::createWith(b);
        m->setTouchPriority(priority);
        (parent ? parent : scene)->addChild(m);
        return m;
    }
};

TEST_F(TouchTest, LowerPriorityFirstAndAtEqualPriorityTheLastRegistered) {
    probe("a", 0, false, false);
    probe("b", -5, false, false);
    probe("c", 0, false, false);
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"b:began", "c:began", "a:began"}));
}

TEST_F(TouchTest, ASwallowingClaimStopsTheTouchAndOnlyClaimersGetMoveAndEnd) {
    probe("low", 10);
    probe("open", 1, false);        // claims but lets the touch go on
    probe("pass", 0, true, false);  // does not claim
    probe("top", 5);
    h.press({1, 1});
    h.move({2, 2});
    h.release({2, 2});
    EXPECT_EQ(log, (Log{"pass:began", "open:began", "top:began", "open:moved", "top:moved", "open:ended",
                        "top:ended"}));
}

TEST_F(TouchTest, HandlersMayUnregisterThemselvesOrOthersDuringDispatch) {
    Probe* other = probe("other", 1, false, true);
    Probe* self = probe("self", 0, false, true);
    self->onBegan = [&] {
        self->unregisterTouches();
        other->unregisterTouches();
    };
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"self:began"}));
    log.clear();
    h.tap({1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, AHandlerRemovedFromTheTreeDuringDispatchIsSafe) {
    Probe* self = probe("self", 0, false, true);
    self->onBegan = [&] { self->removeFromParent(true); };
    h.tap({1, 1});
    h.advanceFrames(1);
    EXPECT_EQ(log, (Log{"self:began"}));
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(TouchTest, NoTouchDuringATransitionAndAClaimedTouchIsCancelled) {
    probe("old", 0);
    h.press({1, 1});
    h.director().replace(Scene::create(), 0.5f);
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"old:began", "old:cancelled"}));
    h.advanceSeconds(0.6);
    EXPECT_FALSE(h.director().isInTransition());
}

TEST_F(TouchTest, MenuFiresOnlyForATouchThatBeganAndEndedOnItsButton) {
    int presses = 0;
    button({200, 200}, &presses);
    h.tap({200, 200});
    EXPECT_EQ(presses, 1);
    h.press({200, 200});
    h.move({400, 400});
    h.release({400, 400});
    EXPECT_EQ(presses, 1) << "ended outside";
    h.press({400, 400});
    h.move({200, 200});
    h.release({200, 200});
    EXPECT_EQ(presses, 1) << "began outside";
    h.press({200, 200});
    h.move({400, 400});
    h.move({210, 205});
    h.release({210, 205});
    EXPECT_EQ(presses, 2) << "left and came back";
}

TEST_F(TouchTest, AHiddenAncestorOrADisabledMenuTakesNoTouch) {
    int presses = 0;
    Node* holder = Node::create();
    scene->addChild(holder);
    Menu* m = button({200, 200}, &presses, Menu::kDefaultPriority, holder);
    Probe* under = probe("under", 0);
    (void)under;
    holder->setVisible(false);
    h.tap({200, 200});
    holder->setVisible(true);
    m->setEnabled(false);
    h.tap({200, 200});
    m->setEnabled(true);
    h.tap({200, 200});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log, (Log{"under:began", "under:ended", "under:began", "under:ended"}));
}

TEST_F(TouchTest, MenuPriorityBeatsALayerAndLosesToADialog) {
    int presses = 0;
    probe("screen", 0);
    button({200, 200}, &presses);
    h.tap({200, 200});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(log.empty()) << "the menu swallowed the touch";
    probe("dialog", -129);
    h.tap({200, 200});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log, (Log{"dialog:began", "dialog:ended"}));
}

TEST_F(TouchTest, InsideAScrollViewAButtonIsHitOnlyWhereTheViewShowsIt) {
    ScrollView* view = ScrollView::create({300, 100});
    view->setPosition(100, 100);
    view->setContentSize({300, 400});
    scene->addChild(view);
    int presses = 0;
    // At container y 150: above the 100-point view while the offset is 0.
    button({150, 150}, &presses, Menu::kDefaultPriority, view->container());
    h.tap({250, 250});
    EXPECT_EQ(presses, 0);
    view->setContentOffset({0, -100});
    h.tap({250, 150});
    EXPECT_EQ(presses, 1);
}

TEST_F(TouchTest, ScrollOffsetStaysWithinTheContent) {
    ScrollView* view = ScrollView::create({300, 100});
    view->setContentSize({300, 400});
    scene->addChild(view);
    EXPECT_FLOAT_EQ(view->minOffsetY(), -300.f);
    h.press({50, 50});
    h.move({50, -1000});
    h.release({50, -1000});
    EXPECT_FLOAT_EQ(view->contentOffset().y, -300.f);
    h.press({50, 50});
    h.move({50, 2000});
    h.release({50, 2000});
    EXPECT_FLOAT_EQ(view->contentOffset().y, 0.f);
}

TEST_F(TouchTest, BackReachesEveryKeypadLayerOfTheRunningSceneInOrder) {
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    b->setKeypadEnabled(true);
    a->setKeypadEnabled(true);
    scene->addChild(b);
    scene->addChild(a);
    Probe* notEnabled = Probe::create(&log, "off");
    scene->addChild(notEnabled);
    h.keyBack();
    h.keyMenu();
    EXPECT_EQ(log, (Log{"b:back", "a:back", "b:menu", "a:menu"}));
    log.clear();
    scene->removeChild(b, true);
    h.keyBack();
    EXPECT_EQ(log, (Log{"a:back"}));
}

}  // namespace
