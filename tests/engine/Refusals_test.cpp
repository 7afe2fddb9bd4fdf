/*
 * Makes calls the engine must turn down and checks that each is logged once and changes nothing. A
 * small node tree serves the parent and child rules, and the director and the key-value store are
 * tried in the same way through the test harness. Correct calls of the same kind are made too, to
 * show that they go through quietly.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

// A caller's mistake that would corrupt the engine is refused with one log line in every build,
// the shipped one included, and leaves everything as it was.

struct Tree {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* leaf = Node::create();
    Tree() {
        scene->addChild(a);
        scene->addChild(b);
        // The leaf gets order 0 and tag 5, which differ from the 3 and 9 passed in the refused
        // calls, so any change would show.
        a->addChild(leaf, 0, 5);
    }
};

TEST(RefusalTest, AChildIsAddedToOneParentOnlyAndNeverInsideItself) {
    testkit::Harness h;
    // The nodes are chosen by functions because a new tree is built for each case. The last two
    // cases also fix which reason wins: the leaf added to itself already has a parent, but the
    // message must be about holding itself. The scene has no parent, so only a look up the chain
    // of ancestors can refuse it.
    const struct {
        const char* what;
        Node* (*parent)(const Tree&);
        Node* (*child)(const Tree&);
        const char* line;
    } cases[] = {
        {"a child of another parent", [](const Tree& t) { return t.b; }, [](const Tree& t) { return t.leaf; },
         "already has a parent"},
        {"a child added again to its parent", [](const Tree& t) { return t.a; },
         [](const Tree& t) { return t.leaf; }, "already has a parent"},
        {"a node added to itself", [](const Tree& t) { return t.leaf; }, [](const Tree& t) { return t.leaf; },
         "cannot hold itself"},
        {"the root added below its grandchild", [](const Tree& t) { return t.leaf; },
         [](const Tree& t) { return static_cast<Node*>(t.scene); }, "cannot hold itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        h.director().start(t.scene);
        h.log.clear();
        // Taken after the start, as the running director may hold the scene itself.
        const int leafRefs = t.leaf->refCount(), sceneRefs = t.scene->refCount();
        c.parent(t)->addChild(c.child(t), 3, 9);
        EXPECT_EQ(h.log.lines().size(), 1u);
        EXPECT_EQ(h.log.count(c.line), 1u);
        EXPECT_EQ(t.leaf->parent(), t.a);
        EXPECT_EQ(t.leaf->tag(), 5) << "the refused call changes nothing of the child";
        EXPECT_EQ(t.leaf->zOrder(), 0);
        EXPECT_EQ(t.a->children(), std::vector<Node*>{t.leaf});
        EXPECT_TRUE(t.b->children().empty());
        EXPECT_TRUE(t.leaf->children().empty());
        EXPECT_EQ(t.scene->parent(), nullptr);
        EXPECT_EQ(t.leaf->refCount(), leafRefs) << "nothing more holds it";
        EXPECT_EQ(t.scene->refCount(), sceneRefs);
        h.director().reset();
    }
}

TEST(RefusalTest, AChildTakenOffItsParentCanBeAddedElsewhere) {
    testkit::Harness h;
    Tree t;
    h.director().start(t.scene);
    // Keeps the leaf alive between the two parents, since removal gives up the old parent's hold.
    // The matching release comes once the new parent has it.
    t.leaf->retain();
    t.a->removeChild(t.leaf, false);
    t.b->addChild(t.leaf);
    t.leaf->release();
    EXPECT_EQ(t.leaf->parent(), t.b);
    EXPECT_TRUE(h.log.lines().empty());
}

TEST(RefusalTest, AnEmptyDesignResolutionIsRefused) {
    testkit::Harness h;
    h.director().setDesignResolution({800, 480});
    // One side at zero or below is enough to make the size empty, even with the other side valid.
    for (const Size empty : {Size{0, 640}, Size{1067, 0}, Size{-1067, 640}}) {
        h.log.clear();
        h.director().setDesignResolution(empty);
        EXPECT_EQ(h.log.lines().size(), 1u);
        EXPECT_EQ(h.log.count("Director::setDesignResolution"), 1u);
        EXPECT_EQ(h.director().designSize(), Size(800, 480));
    }
}

// Batches nest; one end too many must not leave the store believing a batch is open and hold back
// every later write.
TEST(RefusalTest, AnEndOfBatchWithoutItsBeginIsLoggedAndLaterWritesStillCommit) {
    testkit::Harness h;
    KeyValueStore& store = h.store();
    store.setInt("coins", 3);
    h.log.clear();
    // The stray end still reports success, because nothing failed to be written.
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(h.log.lines().size(), 1u);
    EXPECT_EQ(h.log.count("endBatch without beginBatch"), 1u);
    store.beginBatch();
    store.setInt("gems", 4);
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(h.log.lines().size(), 1u) << "a balanced batch is quiet";
    // The store is closed first so that the values below come from the file and not from memory.
    h.director().closeStore();
    auto reopened = KeyValueStore::open(h.saveFile());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("coins"), 3);
    EXPECT_EQ(reopened->getInt("gems"), 4);
}

}  // namespace
