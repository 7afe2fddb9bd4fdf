/*
 * Steps an engine harness frame by frame and checks scene changes, timers, window-to-design
 * mapping, notification delivery and calendar arithmetic. The scene tests put a logging layer
 * under a scene, hand it to the director and compare the exact order of lifecycle calls, so a
 * fade's length turns into a number of frames to advance. The notification tests use the hub
 * reached through the same director, and their cross-thread posts also wait for a frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

using Log = std::vector<std::string>;

// Each callback logs before calling Layer's version, so the log shows the order in which callbacks
// begin. The raw log pointer must outlive the layer, because onExit can still write through it
// during teardown.
class Witness : public Layer {
  public:
    static Witness* create(Log* log, std::string name) {
        auto* w = new Witness();
        w->log_ = log;
        w->name_ = std::move(name);
        w->autorelease();
        return w;
    }
    void onEnter() override {
        log_->push_back(name_ + ":enter");
        Layer::onEnter();
    }
    void onEntryDone() override {
        log_->push_back(name_ + ":entry-done");
        Layer::onEntryDone();
    }
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Layer::onExit();
    }

  private:
    Log* log_ = nullptr;
    std::string name_;
};

Scene* sceneWith(Log* log, const std::string& name) {
    Scene* s = Scene::create();
    s->addChild(Witness::create(log, name));
    return s;
}

struct DirectorTest : ::testing::Test {
    Log log;  // outlives the harness, whose teardown still reports exits
    testkit::Harness h;
};

TEST_F(DirectorTest, CrossFadeLifecycleOrder) {
    h.director().start(sceneWith(&log, "menu"));
    EXPECT_EQ(log, (Log{"menu:enter", "menu:entry-done"}));
    log.clear();
    Scene* next = sceneWith(&log, "hub");
    // The incoming scene enters at once and already counts as running, while the outgoing one
    // stays until the fade ends.
    h.director().replace(next, 0.5f);
    EXPECT_EQ(log, (Log{"hub:enter"}));
    EXPECT_TRUE(h.director().isInTransition());
    EXPECT_EQ(h.director().runningScene(), next);
    // The harness steps at 60 frames per second, so 0.5 s is 30 frames: after 29 nothing new is
    // logged, and the 30th brings menu's exit and then hub's entry-done.
    h.advanceFrames(29);
    EXPECT_EQ(log.size(), 1u);
    h.advanceFrames(1);
    EXPECT_EQ(log, (Log{"hub:enter", "menu:exit", "hub:entry-done"}));
    EXPECT_FALSE(h.director().isInTransition());
}

TEST_F(DirectorTest, AReplacementAskedDuringATransitionRunsAfterItAndTheLastWins) {
    h.director().start(sceneWith(&log, "a"));
    h.director().replace(sceneWith(&log, "b"), 0.5f);
    h.director().replace(sceneWith(&log, "c"), 0.5f);
    Scene* d = sceneWith(&log, "d");
    // This request takes the place of the waiting one for c, which therefore never enters and
    // leaves nothing in the log.
    h.director().replace(d, 0.5f);
    // Two fades of 0.5 s run one after the other, 1.0 s in all, so 1.1 s covers both.
    h.advanceSeconds(1.1);
    EXPECT_EQ(log, (Log{"a:enter", "a:entry-done", "b:enter", "a:exit", "b:entry-done", "d:enter", "b:exit",
                        "d:entry-done"}));
    EXPECT_EQ(h.director().runningScene(), d);
}

TEST_F(DirectorTest, TheOldSceneIsFreedAfterTheTransition) {
    Scene* a = sceneWith(&log, "a");
    // Taken while the scene still exists, because the pointer a must not be used once the
    // transition has freed it.
    auto alive = a->aliveToken();
    h.director().start(a);
    h.director().replace(sceneWith(&log, "b"), 0.5f);
    h.advanceSeconds(0.6);
    EXPECT_FALSE(alive->load());
}

TEST_F(DirectorTest, StoppedLoopRunsNothing) {
    Scene* s = Scene::create();
    h.director().start(s);
    int fired = 0;
    s->schedule("t", 0.01f, [&](float) { ++fired; });
    h.director().stopAnimation();
    h.advanceFrames(10);
    EXPECT_EQ(fired, 0);
    h.director().startAnimation();
    // Six frames make 0.1 s, or ten intervals of 0.01 s, so the timer catches up several times
    // within a frame. The ten frames spent stopped add nothing to the count.
    h.advanceFrames(6);
    EXPECT_EQ(fired, 10);
}

struct LetterboxCase {
    Size window;
    Vec2 pixel, design;
};

TEST_F(DirectorTest, WindowPixelsMapToTheDesignPointUnderThem) {
    // The design area is 1067 by 640 with y growing upwards, while window pixels count y
    // downwards. For 1280x1000 the scale is 1280/1067, about 1.2, so the picture is about 768
    // pixels high and each bar about 116; pixel y 116 is then the top edge, design y 640.
    const LetterboxCase cases[] = {
        {{1067, 640}, {0, 0}, {0, 640}},
        {{1067, 640}, {533.5f, 320}, {533.5f, 320}},
        {{2134, 1280}, {2134, 1280}, {1067, 0}},
        // Taller window: bars above and below.
        {{1280, 1000}, {0, (1000 - 640 * 1280 / 1067.f) / 2}, {0, 640}},
        {{1280, 1000}, {640, 500}, {533.5f, 320}},
        // Wider window: bars left and right.
        {{2000, 640}, {(2000 - 1067) / 2.f, 640}, {0, 0}},
        {{800, 480}, {400, 240}, {533.5f, 320}},
        {{800, 480}, {0, 240 + 320 * 800 / 1067.f}, {0, 0}},
    };
    for (const auto& c : cases) {
        h.director().setWindowPixels(c.window);
        Vec2 p = h.director().windowToDesign(c.pixel);
        EXPECT_NEAR(p.x, c.design.x, 0.05) << c.window.width << "x" << c.window.height;
        EXPECT_NEAR(p.y, c.design.y, 0.05) << c.window.width << "x" << c.window.height;
    }
}

TEST(NotificationTest, ObserversRunInOrderAndMayBeRemovedDuringAPost) {
    testkit::Harness h;
    NotificationHub& hub = h.director().notifications();
    Log log;
    RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create());
    // The first post runs a, which removes b and itself; b is skipped although it was registered
    // when the post began, and c still runs. The second post finds only c, giving a, c, c.
    hub.addObserver(a.get(), "Fuc0", [&] {
        log.push_back("a");
        hub.removeObserver(b.get(), "Fuc0");
        hub.removeObserver(a.get(), "Fuc0");
    });
    hub.addObserver(a.get(), "Fuc0", [&] { log.push_back("a-again"); });  // ignored: same target and name
    hub.addObserver(b.get(), "Fuc0", [&] { log.push_back("b"); });
    hub.addObserver(c.get(), "Fuc0", [&] { log.push_back("c"); });
    hub.addObserver(c.get(), "Fuc1", [&] { log.push_back("c1"); });
    hub.post("Fuc0");
    hub.post("Fuc0");
    EXPECT_EQ(log, (Log{"a", "c", "c"}));
}

TEST(NotificationTest, ADestroyedTargetIsDropped) {
    testkit::Harness h;
    NotificationHub& hub = h.director().notifications();
    int calls = 0;
    {
        RefPtr<Node> gone(Node::create());
        hub.addObserver(gone.get(), "RefrushGold", [&] { ++calls; });
        h.advanceFrames(1);  // the pool lets go; only `gone` holds it now
    }
    hub.post("RefrushGold");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hub.observerCount(), 0u);
}

TEST(NotificationTest, PostsFromManyThreadsArriveOnceEachOnTheMainThread) {
    testkit::Harness h;
    NotificationHub& hub = h.director().notifications();
    RefPtr<Node> target(Node::create());
    std::thread::id mainThread = std::this_thread::get_id();
    int arrived = 0, offMain = 0;
    hub.addObserver(target.get(), "Fuc0", [&] {
        ++arrived;
        if (std::this_thread::get_id() != mainThread) ++offMain;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&hub] {
            for (int i = 0; i < 1000; ++i) hub.postOnMainThread("Fuc0");
        });
    // Joining first makes sure all 8 x 1000 posts are queued before the single frame that must
    // deliver them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(arrived, 0) << "nothing arrives before the next frame";
    h.advanceFrames(1);
    EXPECT_EQ(arrived, 8000);
    EXPECT_EQ(offMain, 0);
    // A second frame shows that delivered posts have left the queue and do not arrive again.
    h.advanceFrames(1);
    EXPECT_EQ(arrived, 8000);
}

TEST(CalendarTest, DaysOfTheYearAndSinceTheEpoch) {
    EXPECT_EQ(dayOfYear({2026, 1, 1}), 0);
    EXPECT_EQ(dayOfYear({2026, 12, 31}), 364);
    EXPECT_EQ(dayOfYear({2024, 12, 31}), 365);
    // Days count from zero: 31 in January plus 29 in a leap February put March 1 at 60.
    EXPECT_EQ(dayOfYear({2024, 3, 1}), 60);
    EXPECT_EQ(daysSinceEpoch({1970, 1, 1}), 0);
    EXPECT_EQ(daysSinceEpoch({2027, 1, 1}) - daysSinceEpoch({2026, 12, 31}), 1);
    // 2000 is divisible by 400 and so a leap year, which leaves February 29 between the two dates.
    EXPECT_EQ(daysSinceEpoch({2000, 3, 1}) - daysSinceEpoch({2000, 2, 28}), 2);
}

}  // namespace
