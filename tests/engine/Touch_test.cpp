/*
 * Drives presses, moves, releases and keys through the harness and checks which layers, menus and
 * buttons hear them, and in what order. Probe layers write each event they receive into a shared
 * log, while buttons count their presses, so a test compares the log or the count with what it
 * expects. Priority and swallowing decide who hears a begin, and the claim made there decides who
 * hears the rest of that touch. Many tests change registrations or the node tree in the middle of
 * a touch, where removed handlers must hear nothing more and pressed buttons must be restored.
 */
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
    // The log is borrowed and must outlive the probe. The probe comes back autoreleased, so it has
    // to be added to a parent or held before the pool lets go. With claim false, onTouchBegan
    // returns false and the rest of the touch passes the probe by.
    static Probe* create(std::vector<std::string>* log, std::string name, bool claim = true) {
        auto* p = new Probe();
        p->log_ = log;
        p->name_ = std::move(name);
        p->claim_ = claim;
        p->autorelease();
        return p;
    }
    // The event is logged before the hook runs, so it is on record even when the hook unregisters
    // or removes this layer. claim_ is read after the hook, so the probe must still be alive at
    // that point.
    bool onTouchBegan(const Touch&) override {
        log_->push_back(name_ + ":began");
        if (onBegan) onBegan();
        return claim_;
    }
    void onTouchMoved(const Touch&) override {
        log_->push_back(name_ + ":moved");
        if (onMoved) onMoved();
    }
    void onTouchEnded(const Touch&) override { log_->push_back(name_ + ":ended"); }
    void onTouchCancelled(const Touch&) override { log_->push_back(name_ + ":cancelled"); }
    void onKeyBack() override { log_->push_back(name_ + ":back"); }
    void onKeyMenu() override { log_->push_back(name_ + ":menu"); }
    // Hooks that run inside the dispatch, which lets a test change handlers or the tree while a
    // touch is being delivered.
    std::function<void()> onBegan, onMoved;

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
    // The defaults make a probe that claims and swallows, so it hides the touch from those after
    // it. Swallowing without a claim stops nothing.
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
        // At {200, 200} the button spans x 150 to 250 and y 175 to 225, so {210, 205} hits it and
        // {400, 400} does not.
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
    // b leads with -5; a and c tie at 0 and c was registered later. Since none claims, the tap's
    // release adds no line.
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
    // By priority the order is pass 0, open 1, top 5, low 10. pass swallows but does not claim, so
    // the touch goes on; open claims without swallowing; top does both, so low hears nothing at
    // all.
    EXPECT_EQ(log, (Log{"pass:began", "open:began", "top:began", "open:moved", "top:moved", "open:ended",
                        "top:ended"}));
}

TEST_F(TouchTest, HandlersMayUnregisterThemselvesOrOthersDuringDispatch) {
    Probe* other = probe("other", 1, false, true);
    Probe* self = probe("self", 0, false, true);
    // self goes first and takes other out before its turn in the same begin. Its own claim lapses
    // too, so the tap's release logs no end.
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

TEST_F(TouchTest, HandlersRegisteredDuringABeginHearFromTheNextTouchOn) {
    probe("later", 5, false, false);
    Probe* host = probe("host", 0, false, false);
    host->onBegan = [&] {
        host->onBegan = nullptr;
        // Priorities -1 and 1 put the new probes on both sides of host at 0, so those that sort
        // behind it must also be left out of the begin under way.
        for (int i = 0; i < 20; ++i) probe("new" + std::to_string(i), i % 2 ? -1 : 1, false, false);
    };
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"host:began", "later:began"}));
    log.clear();
    h.tap({1, 1});
    // The twenty new probes, host and later each log one begin, and with no claim nothing follows.
    EXPECT_EQ(log.size(), 22u);
}

TEST_F(TouchTest, AClaimerUnregisteredByAnotherDuringAMoveHearsNothingMore) {
    Probe* first = probe("first", 0, false);
    Probe* second = probe("second", 1, false);
    // Both have claimed the touch, and first hears the move before second. The removal therefore
    // comes before second's turn, and neither that move nor the end may reach it.
    first->onMoved = [&] { second->removeFromParent(true); };
    h.press({1, 1});
    h.move({2, 2});
    h.release({2, 2});
    EXPECT_EQ(log, (Log{"first:began", "second:began", "first:moved", "first:ended"}));
}

TEST_F(TouchTest, AHandlerRemovedFromTheTreeDuringDispatchIsSafe) {
    Probe* self = probe("self", 0, false, true);
    // The probe still returns true after removing itself, but that claim must not count: no end is
    // logged for the release.
    self->onBegan = [&] { self->removeFromParent(true); };
    h.tap({1, 1});
    h.advanceFrames(1);
    EXPECT_EQ(log, (Log{"self:began"}));
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(TouchTest, NoTouchDuringATransitionAndAClaimedTouchIsCancelled) {
    probe("old", 0);
    h.press({1, 1});
    // Starting the transition cancels the touch that old holds. The tap after it falls within the
    // half second and reaches neither scene.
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
    // Leaving the button does not give up the press. A touch that began on it counts if it is on
    // the button again when released.
    h.press({200, 200});
    h.move({400, 400});
    h.move({210, 205});
    h.release({210, 205});
    EXPECT_EQ(presses, 2) << "left and came back";
}

// A button with a normal and a pressed picture, 100 × 50 centred at the point, in a menu in a
// layer of the scene; the fixture's button() has no pressed picture to show a restore.
struct PressedButton {
    Layer* layer;
    Menu* menu;
    MenuButton* button;
    RefPtr<Node> normal;  // held apart from the button: its visibility shows the restore
};

// The tree owns the layer, menu and button, so after a removal their raw pointers in the result
// may dangle. Only normal is held by a reference and may still be read then. The press counter
// must outlive the button.
PressedButton makePressable(Scene* scene, Vec2 at, int* presses) {
    auto* normal = ColorLayer::create({255, 0, 0, 255}, {100, 50});
    auto* pressed = ColorLayer::create({128, 0, 0, 255}, {100, 50});
    auto* b = MenuButton::create(normal, pressed, [presses](Node*) { ++*presses; });
    b->setPosition(at);
    Menu* m = Menu::createWith(b);
    Layer* layer = Layer::create();
    layer->addChild(m);
    scene->addChild(layer);
    return {layer, m, b, RefPtr<Node>(normal)};
}

TEST_F(TouchTest, RemovingAPressedButtonItsMenuOrItsLayerMidTouchFiresNothing) {
    const struct {
        const char* removed;
        std::function<void(PressedButton&)> remove;
    } cases[] = {
        {"the button", [](PressedButton& p) { p.menu->removeChild(p.button, true); }},
        {"its menu", [](PressedButton& p) { p.layer->removeChild(p.menu, true); }},
        {"its layer", [](PressedButton& p) { p.layer->removeFromParent(true); }},
    };
    const Vec2 at{200, 200};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        int presses = 0;
        PressedButton p = makePressable(scene, at, &presses);
        h.press(at);
        ASSERT_FALSE(p.normal->isVisible()) << "the pressed picture shows";
        c.remove(p);
        h.advanceFrames(1);  // the pool lets go of whatever nothing holds any more
        h.move({201, 201});
        // The touch returns to where the button was, so the release would count as a press if
        // anything still followed the touch.
        h.move(at);
        h.release(at);
        h.advanceFrames(1);
        EXPECT_EQ(presses, 0);
        EXPECT_TRUE(p.normal->isVisible()) << "the button shows its normal picture again";
        // Removing only the button or the menu leaves the layer behind, so the scene is emptied
        // before the next case builds its own.
        scene->removeAllChildren(true);
    }
}

TEST_F(TouchTest, ACancelledTouchOnAMenuButtonRestoresItAndFiresNothing) {
    const struct {
        const char* cause;
        std::function<void(testkit::Harness&)> cancel;
    } cases[] = {
        {"a new first touch off the button",
         [](testkit::Harness& h) {
             // A press while another is held cancels the earlier one. The new one lies off the
             // button, so it cannot press it again and hide the restore.
             h.press({600, 600});
         }},
        {"a screen transition", [](testkit::Harness& h) { h.director().replace(Scene::create(), 0.5f); }},
        {"the platform", [](testkit::Harness& h) { h.cancel(); }},
    };
    const Vec2 at{200, 200};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        Scene* fresh = Scene::create();
        // Each case gets its own scene, since one of them replaces the running scene. A duration
        // of 0 swaps at once, without a transition that would block the press.
        h.director().replace(fresh, 0);
        int presses = 0;
        PressedButton p = makePressable(fresh, at, &presses);
        h.press(at);
        ASSERT_FALSE(p.normal->isVisible());
        c.cancel(h);
        EXPECT_TRUE(p.normal->isVisible()) << "restored at the cancel";
        // The release lands on the button, so a touch that had not been cancelled would fire here.
        h.release(at);
        EXPECT_EQ(presses, 0);
        h.advanceSeconds(1);  // any transition is over before the next case
    }
}

TEST_F(TouchTest, ALayerThatHandlesNoCancelHearsNoEndWhenItsTouchIsCancelled) {
    // With no onTouchCancelled of its own, the layer gets the one it inherits, which must not turn
    // a cancel into an end.
    struct EndsOnly : Layer {
        int ends = 0;
        bool onTouchBegan(const Touch&) override { return true; }
        void onTouchEnded(const Touch&) override { ++ends; }
    };
    RefPtr<EndsOnly> layer = RefPtr<EndsOnly>::adopt(new EndsOnly());
    layer->setTouchEnabled(true);
    scene->addChild(layer.get());
    h.press({1, 1});
    h.cancel();
    h.press({1, 1});
    // Switching the router off is the second way to cancel a held touch; it is switched on again
    // for the ordinary tap at the end.
    h.director().touches().setEnabled(false);
    h.director().touches().setEnabled(true);
    EXPECT_EQ(layer->ends, 0);
    h.tap({1, 1});
    EXPECT_EQ(layer->ends, 1) << "an ordinary touch still ends";
}

TEST_F(TouchTest, AHiddenAncestorOrADisabledMenuTakesNoTouch) {
    int presses = 0;
    Node* holder = Node::create();
    scene->addChild(holder);
    Menu* m = button({200, 200}, &presses, Menu::kDefaultPriority, holder);
    // Stands behind the menu and shows that a touch the menu does not take goes on. The first two
    // taps reach it, for the hidden holder and the disabled menu; the third is swallowed by the
    // button.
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
    // At -129 the dialog comes before the menu, and it claims and swallows, so neither the button
    // nor the screen probe hears the second tap.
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
    // The button's centre is at 100 + 150 = 250 on the screen, while the view shows y 100 to 200.
    // With the offset at -100 the centre comes down to 150, inside the view, and the same button
    // can be hit.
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
    // The lowest offset is the view's height less the content's: 100 - 400 = -300. The drags below
    // go far past both ends, by -1050 and +1950 points, and must stop at -300 and 0.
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
    // b was both enabled and added before a, so it hears each key first. Neither keeps the key
    // from the other, and the probe that never enabled its keypad logs nothing.
    EXPECT_EQ(log, (Log{"b:back", "a:back", "b:menu", "a:menu"}));
    log.clear();
    // Removing the layer also ends its key registration, so the next back key reaches a alone.
    scene->removeChild(b, true);
    h.keyBack();
    EXPECT_EQ(log, (Log{"a:back"}));
}

}  // namespace
