#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/render/sdl/TtfTextRaster.h"

#include "tests/gles/Backends.h"
#include "tests/sdl/SdlTestSupport.h"
#include "tests/support/Harness.h"

namespace kite::test {
namespace {

// The context goes and a new one comes (a phone sends the app to the background and back), or
// only the textures are made again: the next frame is the same picture, under the same ids, and
// GL reports no error at any step.
struct Recovery {
    const char* name;
    bool newContext;
};

class GlesContextLoss : public ::testing::TestWithParam<std::tuple<BackendKind, Recovery>> {};

TEST_P(GlesContextLoss, TheNextFrameDrawsTheSamePixels) {
    const auto [kind, recovery] = GetParam();
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("stripes.png"), 16, 16, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 16), 200, 255};
    }));
    std::string why;
    auto backend = GlesBackend::create(kind == BackendKind::GlesTexture, 1067, 640, why);
    ASSERT_NE(backend, nullptr) << why;
    GlesRenderer& r = backend->renderer();
    auto picture = fileTexture("stripes.png", dir.file("stripes.png"), {16, 16});
    auto label = textTexture("Courier-Bold", 28, "购买生命上限＋1\n10000金币");
    ASSERT_TRUE(r.loadTexture(*picture));
    ASSERT_TRUE(r.renderText(*label));
    ASSERT_EQ(backend->glErrors(), "") << "loading";
    const uint32_t pictureId = picture->backendId, labelId = label->backendId;
    const Size labelSize = label->pixelSize();

    auto draw = [&](const std::string& file) {
        r.beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
        drawQuad(r, picture.get(), {50, 50, 160, 160});
        r.pushClip({0, 0, 600, 640});
        drawQuad(r, label.get(), {300, 300, labelSize.width, labelSize.height}, {255, 220, 0, 255});
        r.popClip();
        drawQuad(r, nullptr, {700, 100, 50, 50}, {0, 120, 255, 200});
        r.endFrame();
        EXPECT_TRUE(r.saveScreenshot(dir.file(file)));
        EXPECT_EQ(backend->glErrors(), "") << "drawing " << file;
        return Picture(dir.file(file));
    };
    const Picture before = draw("before.png");
    ASSERT_TRUE(before.ok());
    ASSERT_GT(before.litPixels(50, rowOf(210), 210, rowOf(50)), 160 * 150) << "the picture was drawn";
    ASSERT_GT(before.litPixels(300, rowOf(300 + static_cast<int>(labelSize.height)),
                               300 + static_cast<int>(labelSize.width), rowOf(300)),
              200)
        << "the text was drawn";

    if (recovery.newContext) {
        ASSERT_TRUE(backend->context().recreate(why)) << why;
        ASSERT_EQ(backend->glErrors(), "") << "the new context";
    }
    r.reloadAllTextures();
    EXPECT_EQ(backend->glErrors(), "") << "reloading";
    EXPECT_EQ(picture->backendId, pictureId);
    EXPECT_EQ(label->backendId, labelId);
    EXPECT_EQ(label->pixelSize(), labelSize);
    EXPECT_EQ(r.textureCount(), 2u);
    const Picture after = draw("after.png");
    EXPECT_TRUE(after == before);
}

// A character no font has is named when its text is first made, not again each time the text is
// made again for a new context.
TEST(GlesTextReload, AMissingGlyphIsNamedOnceNotAtEveryReload) {
    std::string why;
    auto backend = GlesBackend::create(true, 320, 200, why);
    ASSERT_NE(backend, nullptr) << why;
    testkit::LogCapture log;
    auto label = textTexture("Courier-Bold", 20, "key \uE000");
    ASSERT_TRUE(backend->renderer().renderText(*label));
    EXPECT_EQ(log.count("no installed font has U+E000"), 1u);
    backend->renderer().reloadAllTextures();
    backend->loseContext();
    EXPECT_EQ(log.count("no installed font has U+E000"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Recoveries, GlesContextLoss,
                         ::testing::Combine(::testing::Values(BackendKind::GlesTexture,
                                                              BackendKind::GlesPbuffer),
                                            ::testing::Values(Recovery{"lost_context", true},
                                                              Recovery{"textures_reloaded", false})),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A renderer given nothing to draw texts with says so once and draws every text as nothing.
TEST(GlesRendererText, WithoutATextRasterEveryTextIsEmpty) {
    std::string why;
    auto context = EglContext::create(1, 1, why);
    ASSERT_NE(context, nullptr) << why;
    LogCapture log;
    auto r = GlesRenderer::create({.keepFrame = true});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(log.count("no text raster"), 1u);
    EXPECT_EQ(r->measureText("Courier-Bold", 24, "Start"), Size{});
    auto text = textTexture("Courier-Bold", 24, "Start");
    EXPECT_TRUE(r->renderText(*text));
    EXPECT_EQ(text->pixelSize(), Size{});
    r->beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
    drawQuad(*r, text.get(), {0, 0, 400, 100});
    r->endFrame();
    TempDir dir;
    ASSERT_TRUE(r->saveScreenshot(dir.file("shot.png")));
    EXPECT_EQ(Picture(dir.file("shot.png")).litPixels(0, 0, 1067, 640), 0);
    EXPECT_EQ(log.count("no text raster"), 1u);
}

// A window keeps its picture: a frame just like the last one is not drawn or shown again, but one
// thing changed, or the output invalidated, is.
TEST(GlesRendererFrames, AnUnchangedFrameIsLeftOutAndAnyChangeDrawsAgain) {
    std::string why;
    auto context = EglContext::create(1, 1, why);
    ASSERT_NE(context, nullptr) << why;
    int presented = 0;
    auto r = GlesRenderer::create({.keepFrame = true,
                                   .skipUnchanged = true,
                                   .present = [&] { ++presented; },
                                   .text = std::make_unique<TtfTextRaster>()});
    ASSERT_NE(r, nullptr);
    TempDir dir;
    auto frame = [&](Rgba colour, float x = 100) {
        r->beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
        drawQuad(*r, nullptr, {x, 100, 50, 50}, colour);
        r->endFrame();
    };
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    frame(red);
    frame(red);
    EXPECT_EQ(presented, 1);
    frame(green);
    frame(green, 101);
    EXPECT_EQ(presented, 3) << "a new colour, then a move of one point";
    r->invalidate();
    frame(green, 101);
    EXPECT_EQ(presented, 4) << "after invalidate";
    frame(green, 101);
    EXPECT_EQ(presented, 4);
    EXPECT_EQ(r->framesSkipped(), 2);
    // The last picture is still what a screenshot shows.
    ASSERT_TRUE(r->saveScreenshot(dir.file("kept.png")));
    const Picture shot(dir.file("kept.png"));
    EXPECT_EQ(shot.at(125, rowOf(125)).g, 255);
    EXPECT_EQ(shot.at(100, rowOf(125)).g, 0) << "moved one point right";
}

}  // namespace
}  // namespace kite::test
