/*
 * Draws one pseudo-random scene with the SDL software backend and with GL ES, then compares the
 * saved screenshots pixel by pixel. The test writes two small pictures to a temporary folder, and
 * each backend in turn loads them, renders the label, draws the scene and saves its frame.
 * Textures are made anew for each backend, because loading ties them to one renderer. The
 * comparison runs both ways, since each direction only asks whether the pixels of one picture are
 * found in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/gles/Backends.h"
#include "tests/gles/PictureMatch.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

// One scene of what the game draws (upright, mirrored, scaled and turned sprites, tints and opacity
// over flat colour, text, a nested clip) on the software backend and on GL ES: the two pictures
// must agree within the tolerance of PictureMatch.h.
void drawScene(Renderer& r, const Texture* ball, const Texture* quadrants, const Texture* label) {
    r.beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
    drawQuad(r, nullptr, {0, 0, 1067, 640}, {20, 40, 90, 255});
    // The seed is fixed and the generator starts anew on each call, so both backends get the same
    // sprites. Adding, dropping or reordering a random draw changes all sprites after it.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0, 1000), y(0, 600), turn(0, 6.283f), scale(0.5f, 1.5f);
    std::uniform_int_distribution<int> channel(64, 255);
    for (int i = 0; i < 60; ++i) {
        const float cx = x(random), cy = y(random), a = turn(random), s = scale(random);
        const auto c = [&] { return static_cast<uint8_t>(channel(random)); };
        const Rgba tint{c(), c(), c(), c()};
        // Every third sprite upright, one in six mirrored, the rest turned.
        const float angle = i % 3 == 0 ? 0 : a, mirror = i % 6 == 0 ? -1.f : 1.f;
        const float co = std::cos(angle), si = std::sin(angle), h = 16 * s;
        // Turns the offset about the sprite's centre and then moves it there: at a quarter turn
        // (h, 0) becomes (0, h). With h from 8 to 24, sprites are 16 to 48 points wide.
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{cx + dx * co - dy * si, cy + dx * si + dy * co, u, v, tint};
        };
        // y grows upwards while v grows down the picture, so the bottom corners take v = 1.
        // Mirroring negates only the x offsets, which also reverses the triangles' winding.
        const Vertex bl = corner(-h * mirror, -h, 0, 1), br = corner(h * mirror, -h, 1, 1),
                     tl = corner(-h * mirror, h, 0, 0), tr = corner(h * mirror, h, 1, 0);
        const Vertex quad[6] = {bl, br, tl, tl, br, tr};
        r.drawTriangles(i % 2 ? ball : quadrants, quad, 6);
    }
    // The two clips overlap in x 300 to 800 and y 100 to 500. The label starts at x = 250, so its
    // first 50 points are cut away.
    r.pushClip({100, 100, 700, 400});
    r.pushClip({300, 0, 700, 640});
    drawQuad(r, label, {250, 300, label->pixelSize().width, label->pixelSize().height}, {255, 220, 0, 230});
    r.popClip();
    drawQuad(r, nullptr, {50, 50, 300, 80}, {255, 255, 255, 100});
    r.popClip();
    r.endFrame();
}

TEST(SameScene, SoftwareAndGlesDrawTheSamePixels) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("ball.png"), 32, 32, [](int x, int y) {
        // Alpha is full up to three quarters of the radius, 12 pixels, then fades to nothing at
        // 16: at 14 pixels it is (1 - 0.875) · 4 = 0.5, stored as 127.
        const float d = std::hypot(x - 15.5f, y - 15.5f) / 16;
        return SDL_Color{255, static_cast<Uint8>(8 * x), static_cast<Uint8>(8 * y),
                         static_cast<Uint8>(std::clamp((1 - d) * 4, 0.f, 1.f) * 255)};
    }));
    ASSERT_TRUE(writePng(dir.file("quadrants.png"), 8, 8, [](int x, int y) {
        if (y < 4) return x < 4 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 255, 0, 255};
        return x < 4 ? SDL_Color{0, 0, 255, 255} : SDL_Color{255, 255, 255, 128};
    }));
    std::vector<Picture> shots;
    for (BackendKind kind : {BackendKind::Sdl, BackendKind::GlesTexture}) {
        std::string why;
        auto backend = makeBackend(kind, 1067, 640, why);
        ASSERT_NE(backend, nullptr) << nameOf(kind) << ": " << why;
        Renderer& r = backend->renderer();
        auto ball = fileTexture("ball.png", dir.file("ball.png"), {32, 32});
        auto quadrants = fileTexture("quadrants.png", dir.file("quadrants.png"), {8, 8});
        auto label = textTexture("Courier-Bold", 30, "Wyrmwing 购买生命上限\nCollect 10000");
        ASSERT_TRUE(r.loadTexture(*ball) && r.loadTexture(*quadrants) && r.renderText(*label));
        drawScene(r, ball.get(), quadrants.get(), label.get());
        const std::string file = dir.file(std::string(nameOf(kind)) + ".png");
        ASSERT_TRUE(r.saveScreenshot(file));
        EXPECT_EQ(backend->glErrors(), "");
        shots.emplace_back(file);
        ASSERT_TRUE(shots.back().ok());
    }
    // 1067 · 640 · 0.003 = 2048.64, cut to 2048 pixels in each direction.
    const int allowed = static_cast<int>(1067 * 640 * kUnmatchedShare);
    EXPECT_LE(unmatched(shots[0], shots[1]), allowed) << "software pixels GL ES does not draw";
    EXPECT_LE(unmatched(shots[1], shots[0]), allowed) << "GL ES pixels the software backend does not draw";
    // Not a blank pair: the scene is there in both.
    EXPECT_GT(shots[1].litPixels(0, 0, 1067, 640), 1067 * 640 / 2);
}

}  // namespace
}  // namespace kite::test
