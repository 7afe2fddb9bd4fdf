/*
 * Checks how repeating timers and node actions move with the director's frames: their rate, their
 * order within a frame, catching up after a stall, pausing, and callbacks that remove timers or
 * nodes. The fixture starts an empty scene; a test schedules callbacks that count or record, feeds
 * time through the harness or straight into frame(), and compares the results with what the
 * elapsed time allows. The callbacks hold references to the test's locals, so no frame may run
 * them after those are gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/TimedActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

struct SchedulerTest : ::testing::Test {
    testkit::Harness h;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        h.director().start(scene);
    }
};

// The 0.01 s interval is shorter than a frame of 1/60 s, so some frames must fire it twice and the
// remainder must carry over. A timer limited to one firing a frame would reach 600, not 1000. The
// slow one has 10 / 0.03 = 333.3 intervals, and rounding may tip it to 334.
TEST_F(SchedulerTest, IntervalTimersKeepTheirNominalRate) {
    int fast = 0, slow = 0;
    scene->schedule("fast", 0.01f, [&](float) { ++fast; });
    scene->schedule("slow", 0.03f, [&](float) { ++slow; });
    h.advanceFrames(600);  // 10 s at 60 frames per second
    EXPECT_EQ(fast, 1000);
    EXPECT_TRUE(slow == 333 || slow == 334) << slow;
}

TEST_F(SchedulerTest, AStallCatchesUpAtMostAQuarterSecond) {
    int fired = 0;
    scene->schedule("t", 0.01f, [&](float) { ++fired; });
    // Of the two seconds only 0.25 s counts, which is 25 intervals, or 24 if rounding leaves the
    // last one just short. Without the limit there would be about 200.
    h.director().frame(2.0);
    EXPECT_GE(fired, 24);
    EXPECT_LE(fired, 25);
}

TEST_F(SchedulerTest, TimersFireInTimeOrderTiesInScheduleOrder) {
    std::vector<std::string> order;
    scene->schedule("b", 0.02f, [&](float) { order.push_back("b"); });
    scene->schedule("a", 0.01f, [&](float) { order.push_back("a"); });
    // A single long frame holds all six firings, so the order has to come from the due times
    // within it and not from the order of frames.
    h.director().frame(0.045);
    // a at .01 .02 .03 .04; b at .02 .04 — at a tie b, scheduled first, goes first.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a", "b", "a"}));
}

TEST_F(SchedulerTest, PausingATargetStopsItsTimersAndActionsTogether) {
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule("t", 0.03f, [&](float) { ++fired; });
    node->runAction(MoveBy::create(1.f, {60, 0}));
    h.advanceFrames(30);
    int firedBefore = fired;
    float xBefore = node->position().x;
    node->pauseSchedulerAndActions();
    h.advanceFrames(60);
    EXPECT_EQ(fired, firedBefore);
    EXPECT_FLOAT_EQ(node->position().x, xBefore);
    node->resumeSchedulerAndActions();
    h.advanceFrames(30);
    EXPECT_NEAR(node->position().x, 60.f, 1e-3);
    // Half a second holds 0.5 / 0.03 = 16.7 intervals, and the part left over from before the
    // pause decides between 16 and 17. The second spent paused would have added about 33 more.
    EXPECT_TRUE(fired == firedBefore + 16 || fired == firedBefore + 17) << fired - firedBefore;
}

TEST_F(SchedulerTest, TimersOfANodeOutsideARunningSceneWaitForItsEntry) {
    RefPtr<Node> node(Node::create());  // held here until it joins the scene
    int fired = 0;
    node->schedule("t", 0.01f, [&](float) { ++fired; });
    h.advanceFrames(10);
    EXPECT_EQ(fired, 0);
    scene->addChild(node.get());
    h.advanceFrames(6);  // 0.1 s
    // Only the 0.1 s after entry counts. Had the ten earlier frames counted as well, the total
    // would be about 26.
    EXPECT_EQ(fired, 10);
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfAndOthersWhileFiring) {
    Node* node = Node::create();
    scene->addChild(node);
    int a = 0, b = 0;
    // At 0.01 s both timers are due and this one, scheduled first, goes first, so b has to be
    // dropped although its turn is already due. The callback also has to survive the removal of
    // its own timer while it runs.
    node->schedule("a", 0.01f, [&](float) {
        ++a;
        node->unschedule("a");
        node->unschedule("b");
    });
    node->schedule("b", 0.01f, [&](float) { ++b; });
    h.advanceFrames(10);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, RemovalWithCleanupStopsSchedules) {
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->schedule("t", 0.01f, [&](float) { ++fired; });
    // One frame of 1/60 s is past the 0.01 s interval, so the timer is known to be running before
    // the removal.
    h.advanceFrames(1);
    scene->removeChild(node, true);
    int after = fired;
    h.advanceFrames(10);
    EXPECT_EQ(fired, after);
}

// A node whose timer removes it from its parent, then still counts on its own members.
class SelfRemover : public Node {
  public:
    static SelfRemover* create() { return autoreleasing(new SelfRemover()); }
    int firedAfterRemoval = 0;
    void start() {
        schedule("go", 0.01f, [this](float) {
            removeFromParent(true);
            ++firedAfterRemoval;  // the node must still be alive here
        });
    }
};

TEST_F(SchedulerTest, ATimerMayRemoveItsOwnNodeOrASiblingDueInTheSameFrame) {
    SelfRemover* self = SelfRemover::create();
    scene->addChild(self);
    h.advanceFrames(1);  // the pool lets go: the scene holds the only reference
    self->start();
    // The token can still be read once the node is gone; self itself must not be touched after the
    // frames below.
    auto alive = self->aliveToken();
    h.advanceFrames(2);
    EXPECT_FALSE(alive->load()) << "freed once its timer returned";
    EXPECT_TRUE(scene->children().empty());

    Node* remover = Node::create();
    Node* victim = Node::create();
    scene->addChild(remover);
    scene->addChild(victim);
    int victimFired = 0;
    remover->schedule("remove", 0.01f, [&](float) { scene->removeChild(victim, true); });
    victim->schedule("due", 0.01f, [&](float) { ++victimFired; });  // due at the same instant, later
    auto victimAlive = victim->aliveToken();
    h.advanceFrames(1);
    EXPECT_FALSE(victimAlive->load());
    EXPECT_EQ(victimFired, 0) << "a removed node's timers fire no more, even within the frame";
}

// A frame time the clock cannot use moves no clock: timers keep their rate, actions their pace.
TEST_F(SchedulerTest, AFrameTimeThatIsNaNInfiniteOrNegativeIsIgnored) {
    // NaN needs a test of its own in the code that takes the time, since each ordered comparison
    // with it is false and a plain check for negative values lets it through.
    const double bad[] = {std::nan(""), INFINITY, -INFINITY, -1.0 / 60, -1e30};
    const struct {
        const char* entry;
        const char* logs;
        std::function<void(double)> feed;
    } entries[] = {
        {"director", "Director: ignored a frame time", [&](double dt) { h.director().frame(dt); }},
        {"scheduler", "Scheduler: ignored a tick", [&](double dt) { h.director().scheduler().tick(dt); }},
    };
    for (const auto& e : entries)
        for (double dt : bad) {
            SCOPED_TRACE(std::string(e.entry) + " " + std::to_string(dt));
            Node* node = Node::create();
            scene->addChild(node);
            int fired = 0;
            node->schedule("t", 0.01f, [&](float) { ++fired; });
            node->runAction(MoveBy::create(1.f, {60, 0}));
            h.log.clear();
            h.advanceFrames(30);
            e.feed(dt);
            h.advanceFrames(30);
            // The bad value sits between two runs of 30 frames, so together they must give exactly
            // one second: 100 firings and the whole 60 points. A clock that took in the value, or
            // became NaN, would go wrong in the second run.
            EXPECT_EQ(fired, 100);
            EXPECT_FLOAT_EQ(node->position().x, 60.f);
            EXPECT_EQ(h.log.count(e.logs), 1u);
            h.advanceFrames(60);
            EXPECT_EQ(fired, 200) << "and so on";
            scene->removeChild(node, true);
        }
}

}  // namespace
