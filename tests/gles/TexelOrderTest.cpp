// Pictures go to llvmpipe blue first, the order its fast path reads; red first, as on a driver
// without blue-first textures, they must show the same colours, on either output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gles/Backends.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

// A half-clear orange column, then an opaque teal one.
SDL_Color halves(int x, int) {
    // The alpha of 128 lets about half of the background through, while teal hides it, so one
    // picture covers both the blended and the opaque case.
    return x < 2 ? SDL_Color{200, 100, 50, 128} : SDL_Color{0, 128, 128, 255};
}

struct Shown {
    Rgb8 seeThrough, opaque, tintedSeeThrough, tintedOpaque, halfTintedOpaque;
};

// The picture file stays the same through all four rounds, but each round makes its own backend
// and loads the picture again, since the texel order is chosen when the backend is made.
TEST(TexelOrder, EitherOrderShowsTheSameColoursOnEitherOutput) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("halves.png"), 4, 1, halves));
    for (const bool ownFrame : {true, false}) {
        for (const bool blueFirst : {true, false}) {
            const std::string what = std::string(ownFrame ? "own frame" : "surface") +
                                     (blueFirst ? ", blue first" : ", red first");
            std::string why;
            auto backend = GlesBackend::create(ownFrame, 1067, 640, why, blueFirst);
            ASSERT_NE(backend, nullptr) << why;
            GlesRenderer& r = backend->renderer();
            // Without this check a renderer that ignored the request would draw both rounds in one
            // order and still pass the colour checks.
            EXPECT_EQ(r.texelOrder(), blueFirst ? TexelOrder::Bgra : TexelOrder::Rgba)
                << what << ": llvmpipe takes blue-first textures";
            auto picture = fileTexture("halves.png", dir.file("halves.png"), {4, 1});
            ASSERT_TRUE(r.loadTexture(*picture));

            r.beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
            // The red has to be drawn first: the half-clear quads blend with what is already
            // there.
            drawQuad(r, nullptr, {0, 0, 1067, 640}, {255, 0, 0, 255});
            drawQuad(r, picture.get(), {0, 0, 400, 100});
            drawQuad(r, picture.get(), {0, 200, 400, 100}, {128, 128, 128, 255});
            drawQuad(r, picture.get(), {0, 400, 400, 100}, {128, 128, 128, 128});
            r.endFrame();
            ASSERT_TRUE(r.saveScreenshot(dir.file("shot.png")));
            EXPECT_EQ(backend->glErrors(), "") << what;
            const Picture shot(dir.file("shot.png"));
            // Both samples lie between two texels of the same colour, so it does not matter which
            // of the two is picked.
            const Shown s{shot.at(100, rowOf(50)), shot.at(300, rowOf(50)), shot.at(100, rowOf(250)),
                          shot.at(300, rowOf(250)), shot.at(300, rowOf(450))};

            // Colour times alpha, then over the red: orange at half is (100, 50, 25) plus half the red.
            struct Expected {
                const char* where;
                Rgb8 got, want;
            };
            // The tinted orange, step by step: 200 · 128 / 255 = 100 from its alpha, 100 · 128 /
            // 255 = 50 from the grey, plus 127 of the red, makes 177. Opaque teal lets no red
            // through, so its red stays 0 until the tint itself is half-clear.
            const Expected cases[] = {
                {"the half-clear orange", s.seeThrough, {227, 50, 25}},
                {"the opaque teal", s.opaque, {0, 128, 128}},
                {"the half-clear orange, tinted grey", s.tintedSeeThrough, {177, 25, 13}},
                {"the opaque teal, tinted grey", s.tintedOpaque, {0, 64, 64}},
                {"the opaque teal, tinted half-clear grey", s.halfTintedOpaque, {127, 32, 32}},
            };
            // Each channel is checked on its own, so a failure names the channel and its value;
            // red and blue both being off points to traded channels.
            for (const Expected& c : cases) {
                EXPECT_LE(std::abs(c.got.r - c.want.r), 2) << what << ": " << c.where << " red " << c.got.r;
                EXPECT_LE(std::abs(c.got.g - c.want.g), 2) << what << ": " << c.where << " green " << c.got.g;
                EXPECT_LE(std::abs(c.got.b - c.want.b), 2) << what << ": " << c.where << " blue " << c.got.b;
            }
        }
    }
}

}  // namespace
}  // namespace kite::test
