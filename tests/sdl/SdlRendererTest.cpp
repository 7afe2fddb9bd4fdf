#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <tuple>

#include "engine/render/sdl/SdlRenderer.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

constexpr Size kDesign{1067, 640};

// An 8 × 8 picture in quadrants: red top left, green top right, blue bottom left, and white at
// half alpha bottom right.
SDL_Color quadrantColour(int x, int y) {
    if (y < 4) return x < 4 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 255, 0, 255};
    return x < 4 ? SDL_Color{0, 0, 255, 255} : SDL_Color{255, 255, 255, 128};
}

class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(writePng(dir.file("quadrants.png"), 8, 8, quadrantColour));
        ASSERT_TRUE(writePng(dir.file("white.png"), 2, 2, [](int, int) {
            return SDL_Color{255, 255, 255, 255};
        }));
        ASSERT_TRUE(writePng(dir.file("halfwhite.png"), 2, 2, [](int, int) {
            return SDL_Color{255, 255, 255, 128};
        }));
        renderer = SdlRenderer::createOffscreen(1067, 640);
        ASSERT_NE(renderer, nullptr);
    }

    RefPtr<Texture> load(const std::string& name) {
        auto t = fileTexture(name, dir.file(name), {8, 8});
        EXPECT_TRUE(renderer->loadTexture(*t)) << name;
        return t;
    }

    // One frame with the design filling the output; returns the screenshot.
    template <class F>
    Picture frame(F draw, Size output = kDesign, Rect viewport = {0, 0, 1067, 640}) {
        renderer->beginFrame(output, viewport, kDesign);
        draw();
        renderer->endFrame();
        const std::string shot = dir.file("shot.png");
        EXPECT_TRUE(renderer->saveScreenshot(shot));
        return Picture(shot);
    }

    TempDir dir;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, DrawsATextureUprightAtItsDesignPosition) {
    auto tex = load("quadrants.png");
    const Picture shot = frame([&] { drawQuad(*renderer, tex.get(), {100, 100, 80, 80}); });
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 1067);
    EXPECT_EQ(shot.height(), 640);
    // The picture's top row is at the top of the quad (design y grows upwards).
    EXPECT_TRUE(near(shot.at(120, rowOf(160)), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(160, rowOf(160)), {0, 255, 0}));
    EXPECT_TRUE(near(shot.at(120, rowOf(120)), {0, 0, 255}));
    // Straight alpha: half-transparent white over black.
    EXPECT_TRUE(near(shot.at(160, rowOf(120)), {128, 128, 128}));
    // Nothing beyond the quad's edges.
    EXPECT_TRUE(near(shot.at(95, rowOf(140)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(185, rowOf(140)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(140, rowOf(95)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(140, rowOf(185)), {0, 0, 0}, 0));
}

TEST_F(SdlRendererTest, LetterboxedOutputMapsTheDesignOriginToTheViewportsBottomLeft) {
    auto tex = load("quadrants.png");
    // A taller output: the design keeps its shape, centred between black bars. The resize makes
    // a new surface and renderer, so the texture must come back by itself.
    renderer->resize(1280, 1000);
    ASSERT_EQ(renderer->outputSize(), Size(1280, 1000));
    const float scale = 1280.f / 1067.f;
    const Rect viewport{0, (1000 - 640 * scale) / 2, 1280, 640 * scale};  // y 116 .. 884
    const Picture shot = frame(
        [&] {
            // Larger than the design: what spills over must not paint the bars.
            drawQuad(*renderer, nullptr, {-100, -100, 1267, 840}, {90, 90, 90, 255});
            drawQuad(*renderer, tex.get(), {0, 0, 80, 80});
            drawQuad(*renderer, nullptr, {1047, 620, 20, 20}, {0, 255, 0, 255});
        },
        {1280, 1000}, viewport);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 1000);
    EXPECT_TRUE(near(shot.at(640, 50), {0, 0, 0}, 0)) << "top bar";
    EXPECT_TRUE(near(shot.at(640, 114), {0, 0, 0}, 0)) << "top bar, last row";
    EXPECT_TRUE(near(shot.at(640, 950), {0, 0, 0}, 0)) << "bottom bar";
    EXPECT_TRUE(near(shot.at(640, 886), {0, 0, 0}, 0)) << "bottom bar, first row";
    EXPECT_TRUE(near(shot.at(640, 500), {90, 90, 90}));
    // Design (20, 20) is the texture's blue quadrant, 24 px from the viewport's bottom-left corner.
    EXPECT_TRUE(near(shot.at(24, 884 - 24), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(2, 882), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(24, 884 - 72), {255, 0, 0}));
    // The top-right corner of the design is the viewport's top-right corner.
    EXPECT_TRUE(near(shot.at(1277, 119), {0, 255, 0}));
}

// Sprite sheets keep some frames turned a quarter clockwise; the quad's texture coordinates turn
// them back, and the picture must come out turned, not merely squeezed into the rectangle.
TEST_F(SdlRendererTest, DrawsAPictureStoredTurnedAQuarter) {
    auto tex = load("quadrants.png");
    const Rgba w{255, 255, 255, 255};
    // Screen corners take the stored picture's: top left ← top right, top right ← bottom right,
    // bottom left ← top left, bottom right ← bottom left.
    const Vertex bl{100, 100, 0, 0, w}, br{180, 100, 0, 1, w}, tl{100, 180, 1, 0, w}, tr{180, 180, 1, 1, w};
    const Vertex quad[6] = {bl, br, tl, tl, br, tr};
    const Picture shot = frame([&] { renderer->drawTriangles(tex.get(), quad, 6); });
    EXPECT_TRUE(near(shot.at(120, rowOf(160)), {0, 255, 0})) << "top left";
    EXPECT_TRUE(near(shot.at(160, rowOf(160)), {128, 128, 128})) << "top right";
    EXPECT_TRUE(near(shot.at(120, rowOf(120)), {255, 0, 0})) << "bottom left";
    EXPECT_TRUE(near(shot.at(160, rowOf(120)), {0, 0, 255})) << "bottom right";
}

struct TintCase {
    const char* name;
    const char* texture;  // null: flat colour
    Rgba colour;
    Rgba background;  // a flat quad drawn first
    Rgb8 expected;
};

class TintTest : public SdlRendererTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, VertexColourMultipliesTheTexelAndItsAlphaIsTheOpacity) {
    const TintCase& c = GetParam();
    RefPtr<Texture> tex = c.texture ? load(c.texture) : RefPtr<Texture>();
    const Picture shot = frame([&] {
        drawQuad(*renderer, nullptr, {0, 0, 1067, 640}, c.background);
        drawQuad(*renderer, tex.get(), {200, 200, 100, 100}, c.colour);
    });
    EXPECT_TRUE(near(shot.at(250, rowOf(250)), c.expected));
    const Rgb8 bg{c.background.r * c.background.a / 255, c.background.g * c.background.a / 255,
                  c.background.b * c.background.a / 255};
    EXPECT_TRUE(near(shot.at(150, rowOf(250)), bg)) << "outside the quad";
}

constexpr Rgba kOpaqueBlack{0, 0, 0, 255};
INSTANTIATE_TEST_SUITE_P(
    Colours, TintTest,
    ::testing::Values(
        TintCase{"plain", "white.png", {255, 255, 255, 255}, kOpaqueBlack, {255, 255, 255}},
        TintCase{"tinted", "white.png", {255, 128, 0, 255}, kOpaqueBlack, {255, 128, 0}},
        TintCase{"half_opacity", "white.png", {255, 255, 255, 128}, kOpaqueBlack, {128, 128, 128}},
        TintCase{"half_over_red", "white.png", {0, 0, 255, 128}, {255, 0, 0, 255}, {127, 0, 128}},
        TintCase{"texel_alpha_tinted", "halfwhite.png", {255, 0, 0, 255}, kOpaqueBlack, {128, 0, 0}},
        TintCase{
            "texel_alpha_and_opacity", "halfwhite.png", {255, 255, 255, 128}, kOpaqueBlack, {64, 64, 64}},
        TintCase{"flat_colour", nullptr, {0, 255, 0, 128}, {0, 0, 255, 255}, {0, 128, 127}},
        TintCase{"invisible", "white.png", {255, 255, 255, 0}, {0, 0, 255, 255}, {0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-texel strip drawn 10 pixels a texel along an axis, in the ways sprites reach the backend.
struct StripLayout {
    const char* name;
    Vec2 origin, axis;    // u grows along the axis; the strip is 20 wide to the axis' left
    bool fan = false;     // corners in fan order instead of the scene graph's
    bool shaded = false;  // one corner a shade darker
};
struct StripPart {
    const char* name;
    float u0, u1;
};

class SamplingTest : public SdlRendererTest,
                     public ::testing::WithParamInterface<std::tuple<StripLayout, StripPart>> {};

// Each texel of the drawn part covers its own 10-pixel span, the last one included, and nothing
// of its neighbours (an atlas frame's neighbours) shows.
TEST_P(SamplingTest, EveryTexelGetsItsOwnSpan) {
    const StripLayout& layout = std::get<0>(GetParam());
    const StripPart& part = std::get<1>(GetParam());
    ASSERT_TRUE(writePng(dir.file("strip.png"), 8, 1, [](int x, int) {
        return SDL_Color{static_cast<Uint8>(20 + 30 * x), 0, static_cast<Uint8>(250 - 30 * x), 255};
    }));
    auto strip = fileTexture("strip.png", dir.file("strip.png"), {8, 1});
    ASSERT_TRUE(renderer->loadTexture(*strip));
    const int first = static_cast<int>(part.u0 * 8), count = static_cast<int>((part.u1 - part.u0) * 8);
    const Vec2 axis = layout.axis, side{-axis.y, axis.x};
    const float length = 10.f * count;
    auto corner = [&](float s, float t, Rgba c) {
        const Vec2 p = layout.origin + axis * s + side * t;
        return Vertex{p.x, p.y, part.u0 + (part.u1 - part.u0) * s / length, t / 20, c};
    };
    const Rgba w{255, 255, 255, 255};
    const Vertex a = corner(0, 0, layout.shaded ? Rgba{250, 250, 250, 255} : w), b = corner(length, 0, w),
                 c = corner(0, 20, w), d = corner(length, 20, w);
    const Picture shot = frame([&] {
        const Vertex graph[6] = {a, b, c, c, b, d}, fan[6] = {a, b, d, a, d, c};
        renderer->drawTriangles(strip.get(), layout.fan ? fan : graph, 6);
    });
    for (int k = 0; k < count; ++k) {
        const Rgb8 want{20 + 30 * (first + k), 0, 250 - 30 * (first + k)};
        for (int offset : {3, 5, 7}) {
            const Vec2 p = layout.origin + axis * static_cast<float>(10 * k + offset) + side * 10;
            const Rgb8 got =
                shot.at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(640 - p.y)));
            EXPECT_TRUE(near(got, want, layout.shaded ? 6 : 0))
                << "texel " << first + k << ", " << offset << " px in";
        }
    }
}

const float kHalfRoot2 = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Strips, SamplingTest,
    ::testing::Combine(::testing::Values(StripLayout{"upright", {100, 100}, {1, 0}},
                                         StripLayout{"upright_fan", {100, 100}, {1, 0}, true},
                                         StripLayout{"mirrored", {300, 100}, {-1, 0}},
                                         StripLayout{"turned_up", {120, 100}, {0, 1}},
                                         StripLayout{"turned_down", {100, 300}, {0, -1}},
                                         StripLayout{"slanted", {100, 100}, {kHalfRoot2, kHalfRoot2}},
                                         StripLayout{"shaded", {100, 100}, {1, 0}, false, true}),
                       ::testing::Values(StripPart{"whole", 0, 1}, StripPart{"middle", 0.25f, 0.75f},
                                         StripPart{"last", 0.875f, 1})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(SdlRendererTest, OnePictureTakesTwoTintsInOneFrame) {
    auto white = load("white.png");
    const Picture shot = frame([&] {
        drawQuad(*renderer, white.get(), {100, 100, 50, 50}, {255, 0, 0, 255});
        drawQuad(*renderer, white.get(), {200, 100, 50, 50}, {0, 255, 0, 128});
    });
    EXPECT_TRUE(near(shot.at(125, rowOf(125)), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(225, rowOf(125)), {0, 128, 0}));
}

TEST_F(SdlRendererTest, ClipRectsHideWhatLiesOutsideAndNestByIntersection) {
    const Rect whole{0, 0, 1067, 640};
    const Picture shot = frame([&] {
        // Drawn before the clip with the same (flat) source as what follows: a batch must not
        // carry it into the clip.
        drawQuad(*renderer, nullptr, {10, 10, 50, 50}, {0, 0, 255, 255});
        renderer->pushClip({100, 400, 200, 100});
        drawQuad(*renderer, nullptr, whole, {255, 0, 0, 255});
        renderer->pushClip({250, 0, 500, 640});
        drawQuad(*renderer, nullptr, whole, {0, 255, 0, 255});
        renderer->pushClip({600, 600, 10, 10});  // no overlap with its parent: nothing shows
        drawQuad(*renderer, nullptr, whole, {255, 255, 255, 255});
        renderer->popClip();
        renderer->popClip();
        renderer->popClip();
        drawQuad(*renderer, nullptr, {900, 10, 50, 50}, {255, 255, 0, 255});
    });
    EXPECT_TRUE(near(shot.at(35, rowOf(35)), {0, 0, 255}, 0)) << "drawn before the clip";
    EXPECT_TRUE(near(shot.at(150, rowOf(450)), {255, 0, 0}, 0)) << "inside the outer clip";
    EXPECT_TRUE(near(shot.at(102, rowOf(402)), {255, 0, 0}, 0)) << "outer clip, bottom-left corner";
    EXPECT_TRUE(near(shot.at(275, rowOf(450)), {0, 255, 0}, 0)) << "inside both clips";
    EXPECT_TRUE(near(shot.at(150, rowOf(300)), {0, 0, 0}, 0)) << "below the outer clip";
    EXPECT_TRUE(near(shot.at(150, rowOf(550)), {0, 0, 0}, 0)) << "above the outer clip";
    EXPECT_TRUE(near(shot.at(350, rowOf(450)), {0, 0, 0}, 0)) << "right of the outer clip";
    EXPECT_TRUE(near(shot.at(500, rowOf(300)), {0, 0, 0}, 0)) << "inner clip, outside the outer";
    EXPECT_TRUE(near(shot.at(605, rowOf(605)), {0, 0, 0}, 0)) << "empty intersection";
    EXPECT_TRUE(near(shot.at(925, rowOf(35)), {255, 255, 0}, 0)) << "after the last pop";
}

TEST_F(SdlRendererTest, LoadingTakesTheSizeFromThePixelsAndRefusesWhatItCannotDecode) {
    auto wrongHeader = fileTexture("quadrants.png", dir.file("quadrants.png"), {1, 1});
    ASSERT_TRUE(renderer->loadTexture(*wrongHeader));
    EXPECT_EQ(wrongHeader->pixelSize(), Size(8, 8));
    EXPECT_NE(wrongHeader->backendId, 0u);

    std::ofstream(dir.file("notes.png")) << "not a picture";
    for (const char* name : {"notes.png", "absent.png"}) {
        LogCapture log;
        auto bad = fileTexture(name, dir.file(name), {8, 8});
        EXPECT_FALSE(renderer->loadTexture(*bad)) << name;
        EXPECT_EQ(bad->backendId, 0u) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.count(name), 1u) << name;
    }
    EXPECT_EQ(renderer->textureCount(), 1u);
}

TEST_F(SdlRendererTest, UnloadedAndDestroyedTexturesLeaveTheTable) {
    auto kept = load("white.png");
    auto unloaded = load("quadrants.png");
    auto dropped = load("halfwhite.png");
    ASSERT_EQ(renderer->textureCount(), 3u);

    renderer->unloadTexture(*unloaded);
    EXPECT_EQ(unloaded->backendId, 0u);
    EXPECT_EQ(renderer->textureCount(), 2u);
    // Gone without an unload: the table must not keep a dangling pointer to reload through.
    dropped = nullptr;
    renderer->simulateContextLoss();
    EXPECT_EQ(renderer->textureCount(), 1u);

    const Picture shot = frame([&] {
        drawQuad(*renderer, unloaded.get(), {0, 0, 100, 100});
        drawQuad(*renderer, kept.get(), {200, 0, 100, 100});
    });
    EXPECT_TRUE(near(shot.at(50, rowOf(50)), {0, 0, 0}, 0)) << "an unloaded texture draws nothing";
    EXPECT_TRUE(near(shot.at(250, rowOf(50)), {255, 255, 255}, 0));
}

TEST_F(SdlRendererTest, ThereIsNoScreenshotBeforeTheFirstFrame) {
    LogCapture log;
    EXPECT_FALSE(renderer->saveScreenshot(dir.file("early.png")));
    EXPECT_EQ(log.count("early.png"), 1u);
}

TEST(SdlRendererWindow, DrawsIntoAWindowAndReadsTheFrameBack) {
    TempDir dir;
    auto renderer = SdlRenderer::createWindow("Wyrmwing test", 1067, 640);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->window(), nullptr);
    ASSERT_EQ(renderer->outputSize(), Size(1067, 640));
    for (int i = 0; i < 2; ++i) {  // the second frame reuses the frame texture
        renderer->beginFrame({1067, 640}, {0, 0, 1067, 640}, kDesign);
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
