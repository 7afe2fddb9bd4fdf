// The cover of opaque rectangles that lets the GL backend leave out what they paint over: which
// pairs of triangles count as a rectangle, which pixels it is sure to paint, and when a set of
// them paints a whole target.
#include "engine/render/OpaqueCover.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace kite {

// Readable boxes in failure messages.
void PrintTo(const OpaqueCover::Box& b, std::ostream* os) {
    *os << "[" << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1 << ")";
}

namespace {

using Box = OpaqueCover::Box;

// Two triangles from six corners of the design rectangle (x0, y0)–(x1, y1), named by the letters
// of "bl", "br", "tl", "tr".
std::array<Vertex, 6> quad(float x0, float y0, float x1, float y1, std::array<const char*, 6> order) {
    std::array<Vertex, 6> out{};
    for (size_t i = 0; i < 6; ++i) {
        const std::string c = order[i];
        out[i] = {c[1] == 'r' ? x1 : x0, c[0] == 't' ? y1 : y0, 0, 0, Rgba{}};
    }
    return out;
}

constexpr std::array<const char*, 6> kSprite{"bl", "br", "tl", "tl", "br", "tr"};

// Design points as output pixels one to one, the design's top row the output's first.
constexpr OpaqueCover::Mapping kOneToOne{1, 1, 0, 640};

TEST(OpaqueCover, KnowsARectangleByItsTwoTrianglesAndCountsOnlyPixelsWellInside) {
    struct Case {
        const char* what;
        std::array<Vertex, 6> v;
        OpaqueCover::Mapping map;
        std::optional<Box> want;
    };
    const Case cases[] = {
        {"a sprite's corners, whole pixels", quad(10, 600, 20, 630, kSprite), kOneToOne, Box{10, 10, 20, 40}},
        {"the other diagonal", quad(10, 600, 20, 630, {"bl", "br", "tr", "bl", "tr", "tl"}), kOneToOne,
         Box{10, 10, 20, 40}},
        {"corners in another order", quad(10, 600, 20, 630, {"tr", "tl", "br", "bl", "br", "tl"}), kOneToOne,
         Box{10, 10, 20, 40}},
        // Pixel centres at 10.5 .. 19.5 lie inside 10.4 .. 19.6; 20.5 does not.
        {"fractional edges", quad(10.4f, 600, 20.4f, 630, kSprite), kOneToOne, Box{10, 10, 20, 40}},
        // An edge on a pixel centre may or may not paint it: it is left out.
        {"an edge through pixel centres", quad(10.5f, 600, 20.5f, 630, kSprite), kOneToOne,
         Box{11, 10, 20, 40}},
        {"scaled into a letterbox",
         quad(0, 0, 1067, 640, kSprite),
         {0.5f, 0.5f, 10, 330},
         Box{10, 10, 543, 330}},
        {"narrower than a pixel centre", quad(10.6f, 600, 11.4f, 630, kSprite), kOneToOne, std::nullopt},
        // Both triangles leave out neighbouring corners: they overlap and leave a half empty.
        {"two halves of one side", quad(10, 600, 20, 630, {"bl", "br", "tl", "bl", "tl", "tr"}), kOneToOne,
         std::nullopt},
        {"one triangle twice", quad(10, 600, 20, 630, {"bl", "br", "tl", "bl", "br", "tl"}), kOneToOne,
         std::nullopt},
        {"a corner used twice in one triangle", quad(10, 600, 20, 630, {"bl", "bl", "tl", "tl", "br", "tr"}),
         kOneToOne, std::nullopt},
        {"a flat rectangle", quad(10, 600, 20, 600, kSprite), kOneToOne, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OpaqueCover::quadPixels(c.v.data(), c.map), c.want) << c.what;

    // Turned a little: no corner on the rectangle around it.
    std::array<Vertex, 6> turned = quad(10, 600, 20, 630, kSprite);
    turned[5].x += 0.25f;
    EXPECT_EQ(OpaqueCover::quadPixels(turned.data(), kOneToOne), std::nullopt) << "a turned quad";
}

TEST(OpaqueCover, ATargetIsCoveredOnlyWhenEveryPixelOfItIs) {
    const Box screen{0, 0, 1067, 640};
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        Box target;
        bool covered;
    };
    const Case cases[] = {
        {"nothing", {}, screen, false},
        {"one box, larger than the screen", {{-50, -1, 1200, 700}}, screen, true},
        {"two tiles side by side", {{-300, 0, 836, 640}, {836, 0, 1972, 640}}, screen, true},
        {"two tiles a column apart", {{-300, 0, 836, 640}, {837, 0, 1972, 640}}, screen, false},
        {"two tiles, the last row bare", {{-300, 0, 836, 640}, {836, 0, 1972, 639}}, screen, false},
        {"stacked halves", {{0, 320, 1067, 640}, {0, 0, 1067, 320}}, screen, true},
        {"a cross leaves the corners", {{0, 100, 1067, 540}, {100, 0, 967, 640}}, screen, false},
        {"four quarters overlapping",
         {{0, 0, 600, 400}, {500, 0, 1067, 400}, {0, 300, 600, 640}, {500, 300, 1067, 640}},
         screen,
         true},
        {"boxes outside the target", {{-100, -100, 0, 800}, {1067, 0, 1200, 640}}, screen, false},
        {"a letterbox's viewport", {{10, 10, 543, 330}}, {10, 10, 543, 330}, true},
        {"an empty target", {}, {5, 5, 5, 9}, true},
    };
    for (const Case& c : cases) {
        OpaqueCover cover;
        for (const Box& b : c.boxes) EXPECT_TRUE(cover.add(b));
        EXPECT_EQ(cover.covers(c.target), c.covered) << c.what;
    }
}

TEST(OpaqueCover, HoldsABoundedNumberOfBoxes) {
    OpaqueCover cover;
    for (size_t i = 0; i < OpaqueCover::kMaxBoxes; ++i) EXPECT_TRUE(cover.add({int(i), 0, int(i) + 1, 1}));
    EXPECT_TRUE(cover.full());
    EXPECT_FALSE(cover.add({0, 0, 100, 1}));
    EXPECT_FALSE(cover.covers({0, 0, 100, 1})) << "a box refused is not counted";
    EXPECT_TRUE(cover.covers({0, 0, int(OpaqueCover::kMaxBoxes), 1}));
}

}  // namespace
}  // namespace kite
