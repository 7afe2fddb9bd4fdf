// What the bot sees: only what is drawn, and a dialog only while it still shows something.
#include "hosts/desktop/drive/BotScene.h"

#include <gtest/gtest.h>

#include "engine/base/RefCounted.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

// The tree hangs from a root layer of its own that the director never runs, so a test sees just
// the nodes it adds.
struct BotSceneTest : ::testing::Test {
    kite::testkit::Harness h;
    kite::RefPtr<kite::Layer> root;

    BotSceneTest() {
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
        root = kite::Layer::create();
    }

    kite::Sprite* picture(kite::Node* parent, const char* file, kite::Vec2 at) {
        kite::Sprite* s = kite::Sprite::createWithFile(file);
        EXPECT_NE(s, nullptr) << file;
        s->setPosition(at);
        parent->addChild(s);
        return s;
    }
    // Taken from the box rather than the position, so it holds whatever the anchor point; the
    // result is in the parent's coordinates.
    static kite::Vec2 middleOf(const kite::Node* n) {
        const kite::Rect b = n->boundingBox();
        return {b.minX() + b.size.width / 2, b.minY() + b.size.height / 2};
    }
};

TEST_F(BotSceneTest, SeesOnlyPicturesDrawnWithEveryAncestor) {
    const kite::Sprite* low = picture(root.get(), "back_btn.png", {100, 100});
    kite::Layer* panel = kite::Layer::create();
    panel->setPosition({50, 30});
    root->addChild(panel);
    const kite::Sprite* high = picture(panel, "back_btn.png", {300, 200});
    // Drawn as well, but from another file, so it must not be among the two found.
    picture(root.get(), "menu_bg.jpg", {0, 0});
    std::vector<bot_scene::Seen> seen = bot_scene::drawn(*root, "back_btn.png");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].middle(), middleOf(low));
    // The panel's offset is added by hand: a point at (300, 200) in the panel lies at (350, 230)
    // in the window.
    EXPECT_EQ(seen[1].middle(), middleOf(high) + kite::Vec2(50, 30)) << "in the window, not the panel";

    // The picture's own visible flag stays untouched; hiding its parent alone must drop it.
    panel->setVisible(false);
    seen = bot_scene::drawn(*root, "back_btn.png");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].node, low);
    root->setVisible(false);
    EXPECT_TRUE(bot_scene::drawn(*root, "back_btn.png").empty());
}

TEST_F(BotSceneTest, ADialogThatEmptiedItselfIsNoLongerOpen) {
    kite::Layer* dialog = kite::Layer::create();
    root->addChild(dialog);
    EXPECT_TRUE(bot_scene::open(*root, "Layer").size() >= 1u) << "the root holds the dialog";
    picture(dialog, "back_btn.png", {10, 10});
    EXPECT_EQ(bot_scene::open(*root, "Layer").size(), 2u);
    // The dialog itself stays attached to the root, so the count falls from 2 to 1 only because it
    // has no children left.
    dialog->removeAllChildren(true);
    EXPECT_EQ(bot_scene::open(*root, "Layer").size(), 1u);
}

}  // namespace
}  // namespace host
