// stb_truetype against SDL_ttf: layouts measure texts, so the browser's labels must come out the
// size the desktop's do, with their ink in the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/sdl/TtfTextRaster.h"
#include "engine/render/stb/StbText.h"
#include "game/ui/Strings.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

constexpr const char* kGameFont = "Courier-Bold";
// Every case measures exactly alike today; hinting moves FreeType's stems by a fraction of a pixel,
// which stb does not do, so ink edges may differ by one.
constexpr float kMeasureTolerance = 1;
constexpr int kInkTolerance = 1;

struct Ink {
    int left = 0, top = 0, right = 0,
        bottom = 0;  // pixels with coverage above a quarter; right, bottom exclusive
    bool any = false;
};

Ink inkOf(const DecodedPicture& p) {
    Ink ink{p.width, p.height, 0, 0, false};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] > 64) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1), true};
            }
    return ink;
}

struct Case {
    const char* what;
    const char* text;
    float size;
    const char* font = kGameFont;
};
constexpr Case kCases[] = {
    {"Latin", "Buy Bombs", 24},
    {"Latin, small", "Level 12 cleared!", 14},
    {"digits", "0123456789", 30},
    {"Chinese", "购买全屏炸弹", 24},
    {"mixed", "2000金币", 20},
    {"multi-line", "购买生命上限＋1\n10000金币", 24},
    {"kerned pairs, proportional", "AVATAR WAVE To", 28, "Helvetica"},
    {"underscore", "_", 12},
    {"empty", "", 24},
    {"missing glyph", "Ok \U0010FFFD", 24},
};

TEST(StbText, MeasuresAndDrawsAsSdlTtfDoes) {
    TtfTextRaster ttf;
    StbText stb;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Size want = ttf.measure(c.font, c.size, c.text), got = stb.measure(c.font, c.size, c.text);
        ASSERT_GT(want.height, 0) << "no font installed";
        EXPECT_NEAR(got.width, want.width, kMeasureTolerance);
        EXPECT_NEAR(got.height, want.height, kMeasureTolerance);

        const TextRaster::Rendered drawn = stb.render(c.font, c.size, c.text, TexelOrder::Rgba);
        const TextRaster::Rendered reference = ttf.render(c.font, c.size, c.text, TexelOrder::Rgba);
        EXPECT_EQ(drawn.size, got) << "drawn as measured";
        EXPECT_EQ(drawn.missing, reference.missing);
        if (got.width == 0) {
            EXPECT_TRUE(drawn.picture.pixels.empty());
            continue;
        }
        ASSERT_TRUE(drawn.picture.error.empty()) << drawn.picture.error;
        EXPECT_EQ(drawn.picture.width, static_cast<int>(got.width));
        EXPECT_EQ(drawn.picture.height, static_cast<int>(got.height));
        const Ink a = inkOf(drawn.picture), b = inkOf(reference.picture);
        ASSERT_TRUE(a.any && b.any);
        EXPECT_NEAR(a.left, b.left, kInkTolerance);
        EXPECT_NEAR(a.top, b.top, kInkTolerance);
        EXPECT_NEAR(a.right, b.right, kInkTolerance);
        EXPECT_NEAR(a.bottom, b.bottom, kInkTolerance);
    }
}

// Every text the game shows, in both languages, at the sizes its labels use.
TEST(StbText, MeasuresEveryTextOfTheGameAsSdlTtfDoes) {
    TtfTextRaster ttf;
    StbText stb;
    std::vector<std::string> texts(strings::EN_TEXTS.begin(), strings::EN_TEXTS.end());
    texts.insert(texts.end(), strings::ZH_TEXTS.begin(), strings::ZH_TEXTS.end());
    for (const std::string& text : texts)
        for (const float size : {16.f, 24.f}) {
            const Size want = ttf.measure(kGameFont, size, text), got = stb.measure(kGameFont, size, text);
            EXPECT_NEAR(got.width, want.width, kMeasureTolerance) << text << " at " << size;
            EXPECT_NEAR(got.height, want.height, kMeasureTolerance) << text << " at " << size;
        }
}

// White texels carrying their coverage, premultiplied: every colour byte equals its alpha, in
// either order, with anti-aliased edges.
TEST(StbText, DrawsWhiteCoverageAsGlTakesIt) {
    StbText stb;
    for (const TexelOrder order : {TexelOrder::Rgba, TexelOrder::Bgra}) {
        const DecodedPicture p = stb.render(kGameFont, 24, "购买 Bombs", order).picture;
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_EQ(p.order, order);
        EXPECT_FALSE(p.opaque);
        int partial = 0;
        for (size_t i = 0; i < p.pixels.size(); i += 4) {
            const uint8_t a = p.pixels[i + 3];
            ASSERT_TRUE(p.pixels[i] == a && p.pixels[i + 1] == a && p.pixels[i + 2] == a) << i / 4;
            partial += a > 0 && a < 255;
        }
        EXPECT_GT(partial, 50);
    }
}

// A character no font has is named in the log, once, when the texture is drawn for the first time.
TEST(StbText, NamesTheFirstMissingGlyph) {
    StbText stb;
    LogCapture log;
    RefPtr<Texture> texture = textTexture(kGameFont, 24, "Ok \U0010FFFD \U0010FFFC");
    stb.renderTexture(*texture, TexelOrder::Rgba, true);
    EXPECT_EQ(log.count("no installed font has U+10FFFD"), 1u);
    EXPECT_EQ(log.count("U+10FFFC"), 0u);
    EXPECT_EQ(texture->pixelSize(), stb.measure(kGameFont, 24, "Ok \U0010FFFD \U0010FFFC"));
}

}  // namespace
}  // namespace kite::test
