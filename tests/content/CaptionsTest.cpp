// The words drawn into the pack: every caption reads against what it sits on, the contrast
// measure itself, and the digit strips' glyphs filling their cells.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/contentgen/Art.h"
#include "tools/contentgen/CaptionFaces.h"
#include "tools/contentgen/Contrast.h"
#include "tools/contentgen/Manifest.h"

namespace {

using namespace contentgen;

constexpr double kReadable = 4.5;

Manifest load() {
    std::string error;
    std::optional<Manifest> m = loadManifest(WYRMWING_MANIFEST, error);
    EXPECT_TRUE(m) << error;
    return m.value_or(Manifest{});
}

Rgbaf hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1};
}

struct Pair {
    uint32_t a, b;
    double ratio;
};

TEST(Contrast, MatchesTheKnownRatios) {
    for (Pair p :
         {Pair{0xffffff, 0x000000, 21.0}, Pair{0x808080, 0x808080, 1.0}, Pair{0x777777, 0xffffff, 4.48},
          Pair{0x3f9b3a, 0xffffff, 3.52}, Pair{0xffe9a0, 0x24416e, 8.47}}) {
        EXPECT_NEAR(contrast(hex(p.a), hex(p.b)), p.ratio, 0.01) << std::hex << p.a << " on " << p.b;
        EXPECT_NEAR(contrast(hex(p.b), hex(p.a)), p.ratio, 0.01) << "the order does not matter";
    }
    // Half-transparent white over black is the grey in between, not white.
    Rgbaf half = over(withAlpha(hex(0xffffff), 0.5f), hex(0x000000));
    EXPECT_NEAR(half.r, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(half.a, 1);
}

// Draws the whole pack the way contentgen does and keeps what its captions recorded.
class DrawnPack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        std::vector<FaceFile> faces = findCaptionFaces(error);
        ASSERT_FALSE(faces.empty()) << error;
        captions_ = new Captions;
        ASSERT_TRUE(captions_->open(faces, error)) << error;
        Artist artist(*captions_);
        manifest_ = new Manifest(load());
        auto draw = [&](const Picture& p) {
            Canvas c(p.width, p.height);
            std::string why;
            EXPECT_TRUE(artist.draw(p, c, why)) << why;
        };
        for (const Atlas& a : manifest_->atlases)
            for (const Picture& p : a.frames) draw(p);
        for (const Picture& p : manifest_->images) draw(p);
        for (const DigitStrip& d : manifest_->digits) {
            strips_.emplace_back(d.cellWidth * 10, d.height);
            artist.drawDigits(d, strips_.back());
        }
    }
    static void TearDownTestSuite() {
        delete captions_;
        delete manifest_;
        strips_.clear();
        TTF_Quit();
        SDL_Quit();
    }
    static Captions* captions_;
    static Manifest* manifest_;
    static std::vector<Canvas> strips_;
};
Captions* DrawnPack::captions_ = nullptr;
Manifest* DrawnPack::manifest_ = nullptr;
std::vector<Canvas> DrawnPack::strips_;

TEST_F(DrawnPack, EveryCaptionReadsAgainstItsBackdrop) {
    ASSERT_FALSE(captions_->drawn().empty());
    for (const Captions::Drawn& d : captions_->drawn())
        EXPECT_GE(d.contrast, kReadable) << d.picture << ": \"" << d.text << "\" contrasts only "
                                         << d.contrast << " : 1 with what is around its letters";
}

TEST_F(DrawnPack, EveryWordTheManifestAsksForIsDrawn) {
    // A caption too big for its box, or in a face that lacks its letters, would vanish unseen.
    std::set<std::string> drawnIn;
    for (const Captions::Drawn& d : captions_->drawn()) drawnIn.insert(d.picture);
    auto check = [&](const Picture& p) {
        bool words = !p.caption.empty();
        for (const Part& part : p.parts) words = words || part.type == "text";
        if (words) EXPECT_TRUE(drawnIn.count(p.name)) << p.name << " has words but none were drawn";
    };
    for (const Atlas& a : manifest_->atlases)
        for (const Picture& p : a.frames) check(p);
    for (const Picture& p : manifest_->images) check(p);
    for (const DigitStrip& d : manifest_->digits) EXPECT_TRUE(drawnIn.count(d.name)) << d.name;
}

// Column range of the ink in one cell of a strip; empty (first > last) when the cell is blank.
std::pair<int, int> inkColumns(const Canvas& strip, int x0, int width) {
    int first = width, last = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < strip.height(); ++y)
            if (strip.at(x0 + x, y).a > 0.25f) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(DrawnPack, DigitGlyphsFillTheirCellsAndStayInThem) {
    ASSERT_EQ(strips_.size(), manifest_->digits.size());
    for (size_t i = 0; i < strips_.size(); ++i) {
        const DigitStrip& d = manifest_->digits[i];
        int widest = 0;
        for (int digit = 0; digit < 10; ++digit) {
            auto [first, last] = inkColumns(strips_[i], digit * d.cellWidth, d.cellWidth);
            ASSERT_LE(first, last) << d.name << ": the " << digit << " is blank";
            // Ink on a cell's edge column would touch the neighbouring digit.
            EXPECT_GT(first, 0) << d.name << ": the " << digit << " reaches its cell's left edge";
            EXPECT_LT(last, d.cellWidth - 1)
                << d.name << ": the " << digit << " reaches its cell's right edge";
            // Centred in the cell, within the rounding of the soft edge on each side.
            EXPECT_LE(std::abs(first - (d.cellWidth - 1 - last)), 2) << d.name << ": the " << digit;
            widest = std::max(widest, last - first + 1);
        }
        // The widest digit, outline and all, spans the cell but for its two edge columns and a pixel.
        EXPECT_GE(widest, d.cellWidth - 3) << d.name << ": the digits leave gaps between them";
    }
}

}  // namespace
