/*
 * Checks the JSON description of a scene tree, both as dumpTree returns it and as writeTreeDump
 * puts it in a file. The fixture builds the same small tree for each test: digits and a parent
 * scaled by 2 under the scene, a text label and a sprite under that parent. Tests change one node
 * where they need to, dump, and then look nodes up by their place among the children, so z values
 * and expected indexes must change together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "hosts/treedump/TreeDump.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

using nlohmann::json;

// A scene with a scaled, rotated parent over a sprite, a text label and a digit label.
class TreeDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
        scene = kite::Scene::create();
        parent = kite::Node::create();
        parent->setPosition(100, 50);
        parent->setScale(2);
        parent->setTag(7);
        // Added before the digits although it draws after them, so a dump in order of adding would
        // fail the tests.
        scene->addChild(parent, 3);

        // The size given here reaches the dump: the frame covers the whole texture, so the sprite
        // is expected to be 40 x 20.
        texture = kite::Texture::createFromFile("pic.png", "", {40, 20});
        sprite = kite::Sprite::createWithFrame(kite::SpriteFrame::createWhole("pic.png", texture.get()));
        sprite->setPosition(10, 10);
        sprite->setOpacity(128);
        sprite->setRotation(0.3f);
        parent->addChild(sprite, 1, 11);

        text = kite::TextLabel::create("Start", "Courier-Bold", 20);
        text->setVisible(false);
        parent->addChild(text, -1, 12);

        digits = kite::DigitLabel::create("305", "num_x0.png", 22, 30, '0');
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with
        // a null label.
        ASSERT_NE(digits, nullptr);
        scene->addChild(digits, 0);
    }

    // Declared first and so destroyed last: the texture reference is let go while the harness
    // still exists.
    kite::testkit::Harness h;
    kite::RefPtr<kite::Texture> texture;
    kite::Scene* scene = nullptr;
    kite::Node* parent = nullptr;
    kite::Sprite* sprite = nullptr;
    kite::TextLabel* text = nullptr;
    kite::DigitLabel* digits = nullptr;
};

TEST_F(TreeDumpTest, EveryNodeCarriesItsProperties) {
    // Through text and back, as a reader of the file sees it.
    const json root = json::parse(dumpTree(*scene).dump());
    EXPECT_EQ(root["class"], "Scene");
    ASSERT_EQ(root["children"].size(), 2u);
    // Children come in drawing order: z 0 before z 3.
    const json& digitNode = root["children"][0];
    const json& parentNode = root["children"][1];
    EXPECT_EQ(digitNode["class"], "DigitLabel");
    EXPECT_EQ(digitNode["text"], "305");
    EXPECT_EQ(digitNode["texture"], "num_x0.png");
    // Three digits of 22 by 30 each: 3 * 22 = 66 wide, 30 high.
    EXPECT_EQ(digitNode["size"], json({{"width", 66.0}, {"height", 30.0}}));

    EXPECT_EQ(parentNode["class"], "Node");
    EXPECT_EQ(parentNode["tag"], 7);
    EXPECT_EQ(parentNode["z"], 3);
    EXPECT_EQ(parentNode["position"], json({{"x", 100.0}, {"y", 50.0}}));
    EXPECT_EQ(parentNode["scale"], json({{"x", 2.0}, {"y", 2.0}}));
    ASSERT_EQ(parentNode["children"].size(), 2u);

    // The label's z of -1 puts it before the sprite's 1, though it was added second.
    const json& textNode = parentNode["children"][0];
    EXPECT_EQ(textNode["class"], "TextLabel");
    EXPECT_EQ(textNode["tag"], 12);
    EXPECT_EQ(textNode["z"], -1);
    EXPECT_EQ(textNode["visible"], false);
    EXPECT_EQ(textNode["text"], "Start");
    EXPECT_EQ(textNode["font"], "Courier-Bold");
    // A property the node's class lacks is left out of the object, not written as null.
    EXPECT_FALSE(textNode.contains("frame"));

    const json& spriteNode = parentNode["children"][1];
    EXPECT_EQ(spriteNode["class"], "Sprite");
    EXPECT_EQ(spriteNode["visible"], true);
    EXPECT_EQ(spriteNode["frame"], "pic.png");
    EXPECT_EQ(spriteNode["texture"], "pic.png");
    EXPECT_EQ(spriteNode["anchor"], json({{"x", 0.5}, {"y", 0.5}}));
    EXPECT_EQ(spriteNode["size"], json({{"width", 40.0}, {"height", 20.0}}));
    EXPECT_EQ(spriteNode["opacity"], 128);
    EXPECT_EQ(spriteNode["rotation"], 0.3);  // kept short, not 0.30000001192092896
    EXPECT_TRUE(spriteNode["children"].empty());
}

TEST_F(TreeDumpTest, TheBoxIsInDesignPoints) {
    // Without the turn from SetUp the box is a plain scale and shift, and comes out in whole
    // numbers.
    sprite->setRotation(0);
    const json root = dumpTree(*scene);
    // The 40 x 20 sprite centred at (10, 10) in a parent at (100, 50) scaled twice:
    // x from 100 + 2 * (10 - 20) = 80, y from 50 + 2 * (10 - 10) = 50, twice the size.
    EXPECT_EQ(root["children"][1]["children"][1]["box"],
              json({{"x", 80.0}, {"y", 50.0}, {"width", 80.0}, {"height", 40.0}}));
    EXPECT_EQ(root["box"], json({{"x", 0.0}, {"y", 0.0}, {"width", 1067.0}, {"height", 640.0}}));
}

TEST_F(TreeDumpTest, TheFileHoldsTheFrameCountAndTheTree) {
    const std::string path = h.saves.file("tree.json");
    ASSERT_TRUE(writeTreeDump(scene, 42, path));
    std::ifstream in(path);
    // With exceptions off, a broken file gives a discarded value, which the next line reports as a
    // failed assertion.
    const json doc = json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["frames"], 42);
    EXPECT_EQ(doc["scene"]["children"][1]["children"][1]["frame"], "pic.png");

    // Having no scene is not an error: the file is written over, with null for the tree.
    ASSERT_TRUE(writeTreeDump(nullptr, 0, path));
    std::ifstream again(path);
    EXPECT_TRUE(json::parse(again)["scene"].is_null());

    // Missing directories are not created; the failure comes back as false.
    EXPECT_FALSE(writeTreeDump(scene, 1, h.saves.file("no/such/dir/tree.json")));
}

TEST_F(TreeDumpTest, TextThatIsNotUtf8StillDumps) {
    // Neither byte can occur in UTF-8, and the JSON library's default dump throws on such text.
    text->setString("gold \xff\xfe");
    const std::string path = h.saves.file("tree.json");
    ASSERT_TRUE(writeTreeDump(scene, 1, path));
    std::ifstream in(path);
    const json doc = json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    // Only the readable start is compared, which leaves open what stands for the bad bytes.
    EXPECT_EQ(doc["scene"]["children"][1]["children"][0]["text"].get<std::string>().rfind("gold ", 0), 0u);
}

}  // namespace
}  // namespace host
