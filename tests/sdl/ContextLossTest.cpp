/*
 * Draws a picture and a text label offscreen, runs one recovery on the renderer, draws the same
 * frame again and compares the two screenshots. The recovery is the test's parameter, so a new way
 * of losing textures needs just another entry in the list at the end. The texture objects live
 * through the recovery and are not loaded again by the test, so the renderer has to restore their
 * contents itself.
 */
#include <gtest/gtest.h>

#include "engine/render/sdl/SdlRenderer.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

// After the GL context is lost (or only the textures are), the next frame is the same picture.
struct Recovery {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    void (*run)(SdlRenderer&);
};

class ContextLossTest : public ::testing::TestWithParam<Recovery> {};

TEST_P(ContextLossTest, TheNextFrameDrawsTheSamePixels) {
    TempDir dir;
    // Red and green step by 16 up to 15 * 16 = 240, so no two pixels are alike and a shifted or
    // flipped reload would show.
    ASSERT_TRUE(writePng(dir.file("stripes.png"), 16, 16, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 16), 200, 255};
    }));
    auto renderer = SdlRenderer::createOffscreen(1067, 640);
    ASSERT_NE(renderer, nullptr);
    auto picture = fileTexture("stripes.png", dir.file("stripes.png"), {16, 16});
    auto label = textTexture("Courier-Bold", 28, "购买生命上限＋1\n10000金币");
    ASSERT_TRUE(renderer->loadTexture(*picture));
    ASSERT_TRUE(renderer->renderText(*label));
    const uint32_t pictureId = picture->backendId, labelId = label->backendId;
    const Size labelSize = label->pixelSize();

    auto draw = [&](const std::string& file) {
        renderer->beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
        drawQuad(*renderer, picture.get(), {50, 50, 160, 160});
        drawQuad(*renderer, label.get(), {300, 300, labelSize.width, labelSize.height}, {255, 220, 0, 255});
        renderer->endFrame();
        EXPECT_TRUE(renderer->saveScreenshot(dir.file(file)));
        return Picture(dir.file(file));
    };
    const Picture before = draw("before.png");
    ASSERT_TRUE(before.ok());
    // Two blank frames would also be equal, so the first must be lit: at least 24000 of the quad's
    // 160 * 160 = 25600 pixels.
    ASSERT_GT(before.litPixels(50, rowOf(210), 210, rowOf(50)), 160 * 150) << "the picture was drawn";
    ASSERT_GT(before.litPixels(300, rowOf(300 + static_cast<int>(labelSize.height)),
                               300 + static_cast<int>(labelSize.width), rowOf(300)),
              200)
        << "the text was drawn";

    GetParam().run(*renderer);
    // Both objects must still carry the ids and size they had before, as the second draw uses them
    // unchanged.
    EXPECT_EQ(picture->backendId, pictureId);
    EXPECT_EQ(label->backendId, labelId);
    EXPECT_EQ(label->pixelSize(), labelSize);
    const Picture after = draw("after.png");
    EXPECT_TRUE(after == before);
}

INSTANTIATE_TEST_SUITE_P(
    Recoveries, ContextLossTest,
    ::testing::Values(Recovery{"lost_context", [](SdlRenderer& r) { r.simulateContextLoss(); }},
                      Recovery{"textures_reloaded", [](SdlRenderer& r) { r.reloadAllTextures(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kite::test
