/*
 * Checks the helpers that the game's screens share: number labels, pictures, button styles,
 * animation loading and the common exit of a layer. Each test puts what it makes on a bare scene
 * that runs with two sprite sheets loaded, then reads the nodes back or taps them through the
 * harness. The frame cache and the log carry over from one call to the next within a test, so the
 * order of calls matters where a missing picture or frame is reported. The animation tests can
 * also swap the content root for a temporary one holding just two images.
 */
#include <filesystem>

#include "engine/action/Animate.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ui/AnimationLoader.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/QM_Screen.h"
#include "tests/game/GameFixture.h"

using kite::Vec2;

namespace {

// The scene is started so that menus take touches and schedules run. A test that needs a missing
// frame has to pick a name found in neither of the two sheets.
struct HelpersTest : GameFixture {
    kite::Scene* scene = nullptr;
    void SetUp() override {
        h.director().frames().addSheet("ui0.plist");
        h.director().frames().addSheet("tsts.plist");
        scene = kite::Scene::create();
        h.director().start(scene);
    }
};

TEST_F(HelpersTest, DigitLabelsUseTenthsOfTheStrip) {
    kite::Size strip = kite::Sprite::createWithFile("num_gk2.png")->contentSize();
    // The strip holds the ten digits side by side, so one cell is a tenth of its width, cut to a
    // whole number as the label does it.
    const int cell = static_cast<int>(strip.width / 10);
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {5000, "5000"}, {123456, "123456"}};
    for (const auto& c : cases) {
        // The last two arguments are the z order and the tag. Labels from earlier passes stay on
        // the scene under the same tag, so the checks use the returned pointer and not a lookup by
        // tag.
        kite::DigitLabel* label = app_()->addNum(scene, c.value, "num_gk2.png", {100, 100}, {0, 1}, 3, 9);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.text);
        EXPECT_EQ(label->charWidth(), cell);
        EXPECT_EQ(label->charHeight(), static_cast<int>(strip.height));
        // The width follows the number of digits: 123456 takes six cells, and 0 still takes one.
        EXPECT_FLOAT_EQ(label->contentSize().width, static_cast<float>(cell * std::string(c.text).size()));
        EXPECT_EQ(label->parent(), scene);
        EXPECT_EQ(label->zOrder(), 3);
        EXPECT_EQ(label->tag(), 9);
    }
}

// A picture the loaded sheets lack still takes its place, at the size the pack's manifest gives it
// (a fixed one for a name it does not list), said once; a button made of it is pressed as any other.
TEST_F(HelpersTest, AMissingPictureIsAPlaceholderOfItsSizeAndItsButtonPresses) {
    const struct {
        const char* name;
        kite::Size size;
    } cases[] = {
        {"pause0.png", {240, 60}},  // listed, in a sheet only the battle loads
        {"no_such_frame.png", kite::FrameStore::kPlaceholderSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kite::Sprite* s = nullptr;
        // Three requests for the same name must leave one line in the log, which is counted below.
        // Only the last sprite is kept, as the three are made alike.
        for (int ask = 0; ask < 3; ++ask) s = app_()->addImage(scene, c.name, {0, 0}, {0, 0}, 0, 1, false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->parent(), scene);
        EXPECT_TRUE(s->displayFrame()->isPlaceholder());
        EXPECT_EQ(s->contentSize(), c.size);
        EXPECT_EQ(s->resourceName(), c.name);
        EXPECT_EQ(h.log.count(std::string("frame missing: ") + c.name), 1u);
    }

    int presses = 0;
    kite::Menu* menu = buttons::make(buttons::kFrame, {.name = "pause0.png",
                                                       .parent = scene,
                                                       .position = {500, 300},
                                                       .anchor = {0, 0},
                                                       .callback = [&](kite::Node*) { ++presses; },
                                                       .visible = true,
                                                       .tag = 42});
    ASSERT_NE(menu, nullptr);
    // The placeholder is 240 by 60 and anchored at its corner, so 120, 30 is its middle. The tap
    // lands only if the button took its size from the placeholder.
    h.tap(menu->convertToWorld({120, 30}));
    EXPECT_EQ(presses, 1);
    // A digit label needs its strip's texels: without them there is none.
    EXPECT_EQ(app_()->addNum(scene, 7, "no_such_digits.png", {0, 0}, {0, 0}, 0, 1), nullptr);
}

TEST_F(HelpersTest, ImagesAreAnchoredFlippedAndScaled) {
    // After the parent and the name come position, anchor, z order and tag, then the flip and the
    // scale.
    kite::Sprite* s = app_()->addImage_ex(scene, "ui_day1.png", {50, 60}, {0, 1}, 4, 8, true, 0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flipX());
    EXPECT_FLOAT_EQ(s->scaleX(), 0.5f);
    EXPECT_EQ(s->anchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->position(), Vec2(50, 60));
    EXPECT_EQ(s->resourceName(), "ui_day1.png");
}

TEST_F(HelpersTest, ButtonStylesCoverEveryScreensVariant) {
    int presses = 0;
    auto press = [&](kite::Node*) { ++presses; };
    struct Case {
        const char* name;
        buttons::Style style;
        const char* picture;
        const char* pressedPicture;
        int priority;
        // A style with one picture darkens it while pressed, to 150 or, in battle, to 100. The
        // pair has a second picture for that state, and white leaves its colours as they are.
        std::optional<kite::Rgb> pressedTint;
    } cases[] = {
        {"frame", buttons::kFrame, "ui_day1.png", nullptr, -128, kite::Rgb{150, 150, 150}},
        {"file", buttons::kFile, "num_gk.png", nullptr, -128, kite::Rgb{150, 150, 150}},
        {"level map", buttons::kLevelFile, "num_gk.png", nullptr, -1, kite::Rgb{150, 150, 150}},
        {"battle", buttons::kBattle, "ui_day1.png", nullptr, -128, kite::Rgb{100, 100, 100}},
        {"battle pair", buttons::kBattlePair, "ui_day1.png", "ui_day0.png", -128, kite::Rgb{255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback is shared by all passes, so the count starts again for each style.
        presses = 0;
        kite::Menu* menu = buttons::make(c.style, {.name = c.picture,
                                                   .pressedName = c.pressedPicture,
                                                   .parent = scene,
                                                   .position = {500, 300},
                                                   .anchor = {0, 0},
                                                   .callback = press,
                                                   .visible = true,
                                                   .z = 10,
                                                   .tag = 42});
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->tag(), 42);
        EXPECT_EQ(menu->zOrder(), 10);
        EXPECT_EQ(h.director().touches().priorityOf(menu), c.priority);
        // The menu and the button inside it both carry the tag passed in, so the same number finds
        // the button among the menu's children.
        auto* item = dynamic_cast<kite::MenuButton*>(menu->childByTag(42));
        ASSERT_NE(item, nullptr);
        auto* pressed = dynamic_cast<kite::Sprite*>(item->pressedImage());
        EXPECT_EQ(pressed->color(), c.pressedTint.value_or(kite::Rgb{}));
        if (c.pressedPicture) {
            // Only the pair names a pressed picture; for the others the pointer is null and there
            // is no name to compare.
            EXPECT_EQ(pressed->resourceName(), c.pressedPicture);
        }
        kite::Rect box = item->boundingBox();
        // The box is in the menu's space, so its middle goes through the menu to become the window
        // point that a tap needs.
        Vec2 centre =
            menu->convertToWorld({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
        h.tap(centre);
        EXPECT_EQ(presses, 1);
        // Every style puts its button at the same place and uses the same callback. A button left
        // behind could take the next tap, and the count would still be 1 for the wrong style.
        scene->removeChild(menu, true);
    }
}

// The temporary directory belongs to the fixture, so it lasts as long as the test that reads from
// it.
struct AnimationTest : HelpersTest {
    kite::testkit::TempDir content;
    // Both files are copies of one image, because the tests look at names and sizes and not at
    // what is drawn. Afterwards the content root holds nothing else, so whatever a test needs from
    // the real content has to be loaded before this call.
    void useFallbackContent() {
        namespace fs = std::filesystem;
        fs::create_directories(content.path() + "/hd");
        fs::copy_file(std::string(WYRMWING_CONTENT_ROOT) + "/hd/num_gk.png", content.file("hd/fx0.png"));
        fs::copy_file(std::string(WYRMWING_CONTENT_ROOT) + "/hd/num_gk.png", content.file("hd/fx1.png"));
        h.setContentRoot(content.path());
    }
};

TEST_F(AnimationTest, FramesComeFromTheAtlasesInOrder) {
    kite::FrameStore& frames = h.director().frames();
    auto* a = animations::load("ui_day", 2, 0.1f, animations::MissingFrame::Fail);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->frames().size(), 2u);
    // The pointers are compared, so the animation has to hold the cached frames themselves and not
    // copies. Numbering starts at 0 and the number goes straight after the prefix.
    EXPECT_EQ(a->frames()[0].get(), frames.findFrame("ui_day0.png"));
    EXPECT_EQ(a->frames()[1].get(), frames.findFrame("ui_day1.png"));
    // Two frames of 0.1 seconds each.
    EXPECT_FLOAT_EQ(a->duration(), 0.2f);
}

TEST_F(AnimationTest, AMissingFrameFallsBackToTheImageFileOrFails) {
    useFallbackContent();
    // This has to come before the LoadImage call, which puts the frames in the cache, where Fail
    // would then find them. The image files are already there, so the null result shows that Fail
    // does not turn to them.
    EXPECT_EQ(animations::load("fx", 2, 0.1f, animations::MissingFrame::Fail), nullptr);
    EXPECT_TRUE(h.log.contains("fx0.png"));
    EXPECT_FALSE(h.log.contains("NULL"));

    auto* a = animations::load("fx", 2, 0.1f, animations::MissingFrame::LoadImage);
    ASSERT_NE(a, nullptr);
    // One line for each of the two frames that were not in the cache.
    EXPECT_EQ(h.log.count("NULL"), 2u);
    kite::SpriteFrame* registered = h.director().frames().findFrame("fx1.png");
    ASSERT_NE(registered, nullptr) << "the made frame joins the frame cache";
    EXPECT_EQ(registered->rect().origin, Vec2(0, 0));
    // A frame made from an image file covers the whole texture, starting at its origin.
    EXPECT_EQ(registered->rect().size, registered->texture()->pixelSize());

    // The lines from the first load would otherwise still be found by the check below.
    h.log.clear();
    EXPECT_NE(animations::load("fx", 2, 0.1f, animations::MissingFrame::LoadImage), nullptr);
    EXPECT_FALSE(h.log.contains("NULL")) << "the second time the frames are in the cache";
    // Neither a frame nor a file has this name, so LoadImage fails as well.
    EXPECT_EQ(animations::load("nothing", 1, 0.1f, animations::MissingFrame::LoadImage), nullptr);
}

// A dialog that closes itself the way the game's dialogs do.
class Dialog : public QM_Screen {
  public:
    // Gives the exit three things to undo: a touch registration, a running schedule and two
    // children.
    bool initRes() {
        setTouchEnabled(true, -129, true);
        schedule("tick", 0.03f, [this](float) { ++ticks; });
        addChild(kite::Node::create());
        addChild(kite::Node::create());
        return true;
    }
    int ticks = 0;

  protected:
    // This text is logged on each exit, which is how the test counts the exits.
    const char* exitText() const override { return "QM_TS"; }
};

TEST_F(HelpersTest, TheCommonExitEmptiesTheLayerAndMayRunTwice) {
    Dialog* d = screen::create<Dialog>();
    ASSERT_NE(d, nullptr);
    scene->addChild(d, 2000000);
    h.advanceFrames(10);
    EXPECT_GT(d->ticks, 0);
    EXPECT_TRUE(h.director().touches().contains(d));
    // Called by hand while the dialog is still on the scene, as a dialog does when it closes
    // itself. The schedule, the touches and the children must go, but not the layer.
    d->onExit();
    int ticks = d->ticks;
    h.advanceFrames(10);
    EXPECT_EQ(d->ticks, ticks);
    EXPECT_TRUE(d->children().empty());
    EXPECT_FALSE(h.director().touches().contains(d));
    EXPECT_EQ(d->parent(), scene) << "the empty layer stays until its screen goes";
    // Replacing the scene makes the dialog exit a second time, now with nothing left to remove.
    // The wait outlasts the half-second transition, and d is not used after it because the old
    // scene may have taken the dialog with it.
    h.director().replace(kite::Scene::create(), 0.5f);
    h.advanceSeconds(0.6);
    EXPECT_EQ(h.log.count("QM_TS"), 2u);
}

}  // namespace
