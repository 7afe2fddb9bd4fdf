/*
 * Runs actions on nodes of a live scene and checks where each node ends up, on which frame
 * call-backs fire and what stops when. A harness steps the director one fixed frame at a time, 30
 * frames to half a second, so times in the tests turn into exact frame counts. Each test starts
 * actions through a node, advances frames, then reads the node's state and the action runner's
 * count of targets. The later tests stop actions or remove nodes, some from inside a call-back
 * while the runner is stepping.
 */
#include <gtest/gtest.h>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

// Gives each test a running scene holding one node. The harness is a member built before SetUp,
// since the scene needs its director to start.
struct ActionTest : ::testing::Test {
    testkit::Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        h.director().start(scene);
        node = Node::create();
        // Starting away from the origin tells relative from absolute moves: moving by (30, -20)
        // ends at (130, 80), while moving to (10, 20) ends at (10, 20).
        node->setPosition(100, 100);
        scene->addChild(node);
    }
};

struct EndCase {
    const char* name;
    // A factory, not a ready action: each action is created just before it runs, after the frames
    // of the earlier cases have passed.
    std::function<Action*()> make;
    std::function<void(Node*)> expectEnd;
};

TEST_F(ActionTest, TimedActionsReachTheirEndExactlyAtTheirEndTime) {
    const EndCase cases[] = {
        {"move-by",
         [] {
             return MoveBy::create(0.5f, {30, -20});
         },
         [](Node* n) { EXPECT_EQ(n->position(), Vec2(130, 80)); }},
        {"move-to",
         [] {
             return MoveTo::create(0.5f, {10, 20});
         },
         [](Node* n) { EXPECT_EQ(n->position(), Vec2(10, 20)); }},
        {"scale-to", [] { return ScaleTo::create(0.5f, 2.f, 0.5f); },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->scaleX(), 2.f);
             EXPECT_FLOAT_EQ(n->scaleY(), 0.5f);
         }},
        {"rotate-by", [] { return RotateBy::create(0.5f, 90.f); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->rotation(), 90.f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so each must undo what the last one left, such as the (130,
        // 80) after move-by.
        node->setPosition(100, 100), node->setScale(1), node->setRotation(0);
        Action* a = node->runAction(c.make());
        // The runner lets go of a finished action, so this reference keeps it alive for the isDone
        // check after the last frame.
        RefPtr<Action> keep(a);
        // One frame short of the end: 29/60 s is about 0.483 s, so a 0.5 s action must still be
        // running and counted.
        h.advanceFrames(29);
        EXPECT_FALSE(a->isDone());
        EXPECT_EQ(node->runningActionCount(), 1u);
        h.advanceFrames(1);  // 30 frames = 0.5 s
        EXPECT_TRUE(a->isDone());
        EXPECT_EQ(node->runningActionCount(), 0u);
        c.expectEnd(node);
    }
}

TEST_F(ActionTest, MoveByIsHalfwayAtHalfTime) {
    node->runAction(MoveBy::create(1.f, {60, 0}));
    h.advanceFrames(30);
    // Half of the 60 units on top of the starting 100. The tolerance absorbs rounding from summing
    // 30 frame steps.
    EXPECT_NEAR(node->position().x, 130.f, 1e-3);
}

TEST_F(ActionTest, SequencesRunCallbacksInOrderAtTheirTimes) {
    std::vector<std::pair<std::string, uint64_t>> log;
    auto mark = [&](const char* what) {
        // The label is captured by value because the call-back runs long after mark has returned;
        // the log and the harness outlive it and are captured by reference.
        return CallFunc::create([&, what](Node*) { log.emplace_back(what, h.director().frameCount()); });
    };
    // Both steps of 0.25 s last 15 frames, so the call-backs are due in the 1st, 15th and 30th
    // frames. The last two follow each other with no time between them and must share a frame.
    node->runAction(Sequence::create({mark("start"), DelayTime::create(0.25f), mark("quarter"),
                                      MoveBy::create(0.25f, {10, 0}), mark("half"), mark("half-again")}));
    h.advanceFrames(40);
    // Fatal on purpose: the lines below index the log and would read past its end if a call-back
    // were lost.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].first, "start");
    EXPECT_EQ(log[1].first, "quarter");
    EXPECT_EQ(log[2].first, "half");
    EXPECT_EQ(log[3].first, "half-again");
    // frameCount is the number of frames finished before the one that ran the call-back.
    EXPECT_EQ(log[0].second, 0u);
    // The 15th frame reaches 0.25 s, and 14 frames have finished before it.
    EXPECT_EQ(log[1].second, 14u);
    EXPECT_EQ(log[2].second, 29u);
    EXPECT_EQ(log[3].second, 29u);
}

TEST_F(ActionTest, RepeatForeverBlinkKeepsToggling) {
    node->runAction(RepeatForever::create(Blink::create(0.5f, 1)));
    int changes = 0;
    bool last = node->isVisible();
    for (int i = 0; i < 300; ++i) {  // 5 s: ten blinks, two changes each
        h.advanceFrames(1);
        if (node->isVisible() != last) ++changes, last = node->isVisible();
    }
    // Twenty changes are expected; one either way is allowed because a toggle may fall on the
    // frame next to the edge of the run.
    EXPECT_GE(changes, 19);
    EXPECT_LE(changes, 21);
    EXPECT_EQ(node->runningActionCount(), 1u);
}

TEST_F(ActionTest, BlinkRestoresVisibilityWhenItEnds) {
    node->runAction(Blink::create(0.5f, 3));
    // The blink lasts 30 frames; the extra one looks at the node after the action has ended.
    h.advanceFrames(31);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameAtItsDelay) {
    auto* tex = Texture::createFromFile("t.png", "", {40, 10});
    std::vector<SpriteFrame*> frames;
    std::vector<RefPtr<SpriteFrame>> held;  // the frame cache's part: frames outlive the pool
    for (int i = 0; i < 4; ++i) {
        // Four 10×10 cells side by side in the 40×10 texture, starting at x = 0, 10, 20 and 30.
        frames.push_back(SpriteFrame::create("f" + std::to_string(i), tex, {float(i * 10), 0, 10, 10}, false,
                                             {}, {10, 10}));
        held.emplace_back(frames.back());
    }
    Sprite* sprite = Sprite::createWithFrame(frames[0]);
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f)));
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        h.advanceFrames(1);
        // Only changes are recorded, so the list shows the order of the frames and not how long
        // each stayed. The 30 steps outlast the 0.4 s animation, so a stray frame after f3 would
        // be caught too.
        if (shown.empty() || shown.back() != sprite->resourceName()) shown.push_back(sprite->resourceName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
    // Frame 1 appears after 0.1 s = 6 frames.
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f)));
    // The second run starts from f0 again although the sprite was left on f3.
    h.advanceFrames(5);
    EXPECT_EQ(sprite->resourceName(), "f0");
    h.advanceFrames(1);
    EXPECT_EQ(sprite->resourceName(), "f1");
}

TEST_F(ActionTest, ACallbackMayRemoveItsOwnNode) {
    bool after = false;
    node->runAction(Sequence::create({DelayTime::create(0.1f),
                                      CallFunc::create([](Node* n) { n->removeFromParent(true); }),
                                      CallFunc::create([&](Node*) { after = true; })}));
    // A second, endless action on the same node: removal with cleanup must end it as well, or the
    // runner would still count a target.
    node->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    h.advanceFrames(20);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_FALSE(after) << "cleanup stops the rest of the sequence";
    EXPECT_EQ(h.director().actions().targetCount(), 0u);
}

TEST_F(ActionTest, ACallbackMayRemoveASibling) {
    Node* sibling = Node::create();
    scene->addChild(sibling);
    sibling->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    // The call-back fires during the runner's pass and removes first another target of that pass,
    // then its own node. The sibling's action was started earlier than this one.
    node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&](Node*) {
                                          scene->removeChild(sibling, true);
                                          scene->removeChild(node, true);
                                      })}));
    h.advanceFrames(10);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_EQ(h.director().actions().targetCount(), 0u);
}

TEST_F(ActionTest, StopByTagLeavesTheOthers) {
    Action* a = MoveBy::create(1, {10, 0});
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1, 10));
    EXPECT_EQ(node->actionByTag(7), a);
    // No frame is advanced in this test, so the stop must take effect at once and not at the next
    // pass.
    node->stopActionByTag(7);
    EXPECT_EQ(node->actionByTag(7), nullptr);
    EXPECT_EQ(node->runningActionCount(), 1u);
}

// Stopping actions outside the pass leaves holes in the runner's order; whatever order nodes stop and
// start in, every node that still has an action keeps stepping, and each stopped one is let go.
TEST_F(ActionTest, NodesStoppedAndStartedOutsideThePassKeepTheRestStepping) {
    constexpr int kNodes = 12;
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(MoveBy::create(0.1f, {10, 0})));
        nodes.push_back(n);
    }
    // Stop every other one, then start two newcomers (which may close the holes), then stop more.
    for (int i = 0; i < kNodes; i += 2) nodes[i]->stopAllActions();
    for (int i = 0; i < 2; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(MoveBy::create(0.1f, {10, 0})));
        nodes.push_back(n);
    }
    nodes[1]->stopAllActions();
    nodes[kNodes - 1]->stopAllActions();
    // A pass between the two rounds of stops lets the runner step its changed order before more
    // holes appear.
    h.advanceFrames(1);
    nodes[3]->stopAllActions();
    nodes[kNodes]->stopAllActions();

    std::vector<float> before;
    for (Node* n : nodes) before.push_back(n->position().x);
    h.advanceFrames(6);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Of the 14 nodes, the six even ones below 12 and numbers 1, 3, 11 and 12 are stopped,
        // which leaves 5, 7, 9 and 13: the four targets counted at the end.
        const bool stopped = (i < kNodes && i % 2 == 0) || i == 1 || i == 3 || i == kNodes - 1 || i == kNodes;
        EXPECT_EQ(nodes[i]->runningActionCount(), stopped ? 0u : 1u) << "node " << i;
        if (stopped)
            EXPECT_EQ(nodes[i]->position().x, before[i]) << "node " << i << " moved after it was stopped";
        else
            EXPECT_GT(nodes[i]->position().x, before[i]) << "node " << i << " stopped stepping";
    }
    EXPECT_EQ(h.director().actions().targetCount(), 4u);
}

// Many children removed in one go behave as if removed one by one: each leaves its parent, its
// actions stop, the others stay in order, and a node that is not a child is left alone.
TEST_F(ActionTest, RemovingManyChildrenAtOnceDetachesEachAndKeepsTheRest) {
    std::vector<Node*> kids;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        n->setTag(i);
        scene->addChild(n);
        n->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
        kids.push_back(n);
    }
    Node* stranger = Node::create();
    node->addChild(stranger);
    // The list holds a real child twice and a grandchild of the scene, neither of which may upset
    // the removal. Its references also keep the removed nodes alive for the checks below.
    std::vector<RefPtr<Node>> doomed{RefPtr<Node>(kids[1]), RefPtr<Node>(kids[4]), RefPtr<Node>(stranger),
                                     RefPtr<Node>(kids[1])};
    scene->removeChildren(doomed, true);
    std::vector<int> left;
    for (Node* c : scene->children()) left.push_back(c->tag());
    EXPECT_EQ(left, (std::vector<int>{Node::kNoTag, 0, 2, 3, 5})) << "the first child is the fixture's node";
    EXPECT_EQ(kids[1]->parent(), nullptr);
    EXPECT_EQ(kids[4]->parent(), nullptr);
    EXPECT_EQ(kids[1]->runningActionCount(), 0u);
    EXPECT_EQ(stranger->parent(), node);
    EXPECT_EQ(kids[0]->runningActionCount(), 1u);
}

}  // namespace
