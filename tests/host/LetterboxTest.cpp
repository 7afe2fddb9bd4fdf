#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "hosts/desktop/HostLoop.h"
#include "tests/support/Harness.h"

namespace host {
namespace {

// The whole 1067 x 640 design area is shown, centred, scaled to fit: window pixels (origin top
// left) map to the design point under them (origin bottom left).
struct Window {
    kite::Size pixels;
    kite::Vec2 areaTopLeft;  // the letterboxed area's top-left pixel
    float scale;             // window pixels per design point
};

constexpr Window kWindows[] = {
    {{1280, 1000}, {0, (1000 - 640 * (1280 / 1067.f)) / 2}, 1280 / 1067.f},  // bars above and below
    {{2000, 640}, {(2000 - 1067) / 2.f, 0}, 1},                              // bars left and right
    {{800, 480}, {0, (480 - 640 * (800 / 1067.f)) / 2}, 800 / 1067.f},       // smaller than the design
};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.pixels.width << " x " << w.pixels.height;
}

class Letterbox : public ::testing::TestWithParam<Window> {
  protected:
    kite::testkit::Harness h;
};

void expectNear(kite::Vec2 got, kite::Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01) << "x";
    EXPECT_NEAR(got.y, want.y, 0.01) << "y";
}

TEST_P(Letterbox, WindowPixelsMapToTheDesignPointUnderThem) {
    const Window w = GetParam();
    kite::Director& d = h.director();
    d.setWindowPixels(w.pixels);

    expectNear(d.windowToDesign({w.pixels.width / 2, w.pixels.height / 2}), {533.5f, 320});
    expectNear(d.windowToDesign(w.areaTopLeft), {0, 640});
    const kite::Vec2 bottomRight{w.pixels.width - w.areaTopLeft.x, w.pixels.height - w.areaTopLeft.y};
    expectNear(d.windowToDesign(bottomRight), {1067, 0});
    // A point of the design, found through its pixel.
    const kite::Vec2 pixel{w.areaTopLeft.x + 977 * w.scale, w.areaTopLeft.y + (640 - 36) * w.scale};
    expectNear(d.windowToDesign(pixel), {977, 36});
    // The bars lie outside the design area.
    const kite::Vec2 inBar =
        w.areaTopLeft.y > 0 ? kite::Vec2{10, w.areaTopLeft.y / 2} : kite::Vec2{w.areaTopLeft.x / 2, 10};
    const kite::Vec2 outside = d.windowToDesign(inBar);
    EXPECT_TRUE(outside.x < 0 || outside.y > 640) << outside.x << ", " << outside.y;
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterbox, ::testing::ValuesIn(kWindows));

TEST(MouseToPixels, HighDensityWindowsHaveMorePixelsThanCoordinates) {
    struct Case {
        kite::Vec2 mouse;
        kite::Size window, output;
        kite::Vec2 pixel;
    };
    const Case cases[] = {
        {{533.5f, 320}, {1067, 640}, {1067, 640}, {533.5f, 320}},
        {{533.5f, 320}, {1067, 640}, {2134, 1280}, {1067, 640}},
        {{100, 50}, {640, 400}, {960, 600}, {150, 75}},
        {{7, 9}, {0, 0}, {960, 600}, {7, 9}},  // a window that has no size yet
    };
    for (const Case& c : cases) expectNear(mouseToPixels(c.mouse, c.window, c.output), c.pixel);
}

}  // namespace
}  // namespace host
