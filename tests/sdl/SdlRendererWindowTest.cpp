// The SDL renderer's own window. Its pixel cases on an offscreen surface are BackendPixels' (the
// gles tests), which run them on every backend.
#include <gtest/gtest.h>

#include "engine/render/sdl/SdlRenderer.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

TEST(SdlRendererWindow, DrawsIntoAWindowAndReadsTheFrameBack) {
    TempDir dir;
    auto renderer = SdlRenderer::createWindow("Wyrmwing test", 1067, 640);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->window(), nullptr);
    ASSERT_EQ(renderer->outputSize(), Size(1067, 640));
    for (int i = 0; i < 2; ++i) {  // the second frame reuses the frame texture
        renderer->beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
        drawQuad(*renderer, nullptr, {100, 100, 50, 50},
                 {255, 0, static_cast<uint8_t>(i == 0 ? 0 : 255), 255});
        renderer->endFrame();
    }
    ASSERT_TRUE(renderer->saveScreenshot(dir.file("window.png")));
    const Picture shot(dir.file("window.png"));
    ASSERT_EQ(shot.width(), 1067);
    EXPECT_TRUE(near(shot.at(125, rowOf(125)), {255, 0, 255}, 0));
    EXPECT_TRUE(near(shot.at(50, rowOf(50)), {0, 0, 0}, 0));
}

}  // namespace
}  // namespace kite::test
