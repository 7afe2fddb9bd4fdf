/*
 * Checks text from font lookup to finished pixels, in three layers. The first opens the files of
 * the game font's chain with SDL_ttf directly and looks for each character of the game's strings.
 * The next asks TtfText to measure and render on its own, and the last has an offscreen
 * SdlRenderer turn a label into a texture, draw it tinted and read the frame back as a PNG. The
 * expected pixel positions rely on an output the same size as the design, so that one design unit
 * is one pixel.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/ContentFiles.h"
#include "engine/render/FontFinder.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/TtfText.h"
#include "game/ui/Strings.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

constexpr const char* kGameFont = "Courier-Bold";

// Every text the game shows, in both languages, and its numbers in the same font.
std::vector<std::string> gameTexts() {
    std::vector<std::string> out(strings::EN_TEXTS.begin(), strings::EN_TEXTS.end());
    out.insert(out.end(), strings::ZH_TEXTS.begin(), strings::ZH_TEXTS.end());
    out.emplace_back("0123456789");
    return out;
}

// Decodes UTF-8, which must be well formed: continuation bytes are taken as they come, without a
// check. The lead byte gives the length, and the mask keeps its payload bits. For 购 (E8 B4 AD) the
// length is 3, the mask 0x7F >> 3 = 0x0F leaves 8, and the two steps of six bits make 0x234 and
// then 0x8D2D.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(code);
        i += len;
    }
    return out;
}

// Keeps SDL_ttf initialised around a test that calls it directly; the TtfText tests below do
// without this fixture.
class TtfLibrary : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(TtfLibrary, SomeFontOfTheGameFontsChainHasEveryGlyphOfTheGamesTexts) {
    const auto files = findFontFiles(kGameFont);
    ASSERT_FALSE(files.empty());
    std::vector<TTF_Font*> fonts;
    for (const auto& file : files) {
        TTF_Font* f = TTF_OpenFont(file.c_str(), 20);
        ASSERT_NE(f, nullptr) << file;
        fonts.push_back(f);
    }
    // The game's face itself must be monospaced Latin, so digits line up in counters.
    EXPECT_TRUE(TTF_FontFaceIsFixedWidth(fonts.front())) << files.front();
    for (const std::string& text : gameTexts())
        for (char32_t c : codePoints(text)) {
            // A newline breaks the line and is never drawn, so no font needs a glyph for it.
            if (c == '\n') continue;
            bool provided = false;
            // One font of the chain is enough for a character, so Latin and Chinese may come from
            // different files.
            for (TTF_Font* f : fonts) provided = provided || TTF_GlyphIsProvided32(f, c);
            EXPECT_TRUE(provided) << "U+" << std::hex << static_cast<unsigned>(c) << " in " << text;
        }
    // Fonts must be closed before TearDown calls TTF_Quit.
    for (TTF_Font* f : fonts) TTF_CloseFont(f);
}

TEST(TtfText, ChoosesAFontWithTheGlyphForEveryCharacterOfTheGamesTexts) {
    TtfText text;
    for (const std::string& s : gameTexts()) {
        // Zero means that nothing is missing; otherwise the result is the code point itself, as
        // the private-use character below shows.
        EXPECT_EQ(text.firstMissingGlyph(kGameFont, 24, s), 0u) << s;
        const Size size = text.measure(kGameFont, 24, s);
        EXPECT_GT(size.width, 0) << s;
    }
    EXPECT_EQ(text.firstMissingGlyph(kGameFont, 24, "Ok \U0010FFFD"), 0x10FFFDu);
}

// The pack decides which face a font name is: its file of that name goes first in the chain, and a
// pack without one leaves the installed faces.
TEST(FontFinder, ThePacksFileForANameComesFirst) {
    TempDir pack;
    std::filesystem::create_directories(pack.path() + "/hd/fonts");
    const std::string installed = findFontFiles(kGameFont).front();
    // The copy has the same contents as the installed face, so only its path can show which of the
    // two the chain puts first.
    std::filesystem::copy_file(installed, pack.path() + "/hd/fonts/Display-Name.otf");
    ContentFiles files;
    files.setRoot(pack.path());
    files.setSearchPaths({"hd"});

    const std::string file = packFontFile(files, "Display-Name");
    EXPECT_EQ(file, pack.path() + "/hd/fonts/Display-Name.otf");
    const auto chain = findFontFiles("Display-Name", file);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front(), file);
    EXPECT_EQ(packFontFile(files, kGameFont), "") << "the pack has no file for this name";
    EXPECT_EQ(findFontFiles(kGameFont, ""), findFontFiles(kGameFont));
}

TEST(TtfText, LinesStackAndTheWidestLineSetsTheWidth) {
    TtfText text;
    const Size top = text.measure(kGameFont, 24, "购买全屏炸弹");
    const Size bottom = text.measure(kGameFont, 24, "2000金币");
    const Size both = text.measure(kGameFont, 24, "购买全屏炸弹\n2000金币");
    ASSERT_GT(top.height, 0);
    EXPECT_EQ(top.height, bottom.height) << "a line's height does not depend on its script";
    // Exactly twice, so no extra gap is added between lines.
    EXPECT_EQ(both.height, 2 * top.height);
    EXPECT_EQ(both.width, std::max(top.width, bottom.width));
    // Larger type measures larger; an empty text is one empty line.
    EXPECT_GT(text.measure(kGameFont, 48, "2000").width, text.measure(kGameFont, 24, "2000").width);
    const Size empty = text.measure(kGameFont, 24, "");
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
}

// Coverage belongs in alpha alone. If colour were multiplied by it too, an edge pixel of alpha 128
// would hold 128 instead of 255, and blending would scale it again to about 64, leaving dark
// fringes round tinted text.
TEST(TtfText, RendersStraightAlphaWhiteSoTintedEdgesKeepTheirColour) {
    TtfText text;
    auto out = text.render(kGameFont, 24, "购买生命上限＋1\n10000金币");
    ASSERT_NE(out.pixels, nullptr);
    EXPECT_EQ(out.size, text.measure(kGameFont, 24, "购买生命上限＋1\n10000金币"));
    SDL_Surface* s = out.pixels.get();
    ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    int covered = 0, partial = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            // The pitch is in bytes and may include padding, so the row step is pitch / 4 pixels,
            // not the width.
            SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b,
                        &a);
            if (a == 0) continue;
            ++covered;
            partial += a < 255;
            ASSERT_TRUE(r == 255 && g == 255 && b == 255) << x << "," << y << " alpha " << int(a) << " rgb "
                                                          << int(r) << " " << int(g) << " " << int(b);
        }
    EXPECT_GT(covered, 300);
    EXPECT_GT(partial, 50) << "anti-aliased edges";
}

// An underscore sits below the face's descent; at small sizes it must not be cut off the texture.
TEST(TtfText, AnUnderscoreSurvivesAtEverySize) {
    TtfText text;
    for (int size = 10; size <= 24; ++size) {
        auto out = text.render(kGameFont, static_cast<float>(size), "_");
        ASSERT_NE(out.pixels, nullptr) << size;
        SDL_Surface* s = out.pixels.get();
        int covered = 0;
        // The shift leaves the alpha byte of an ARGB8888 pixel. Only alpha above 64 counts, so a
        // faint smear is not taken for the stroke.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                covered += (static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] >> 24) > 64;
        EXPECT_GT(covered, 2) << "size " << size;
    }
}

class SdlRendererText : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(1067, 640);
        ASSERT_NE(renderer, nullptr);
    }
    TempDir dir;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererText, RendersWhiteTextThatTheVertexColourTints) {
    auto label = textTexture(kGameFont, 24, "技能：贯穿火球\nLv 2");
    // Capturing starts after the label is made, so the log holds only what rendering it says.
    LogCapture log;
    ASSERT_TRUE(renderer->renderText(*label));
    EXPECT_TRUE(log.lines().empty());
    const Size size = label->pixelSize();
    EXPECT_EQ(size, renderer->measureText(kGameFont, 24, "技能：贯穿火球\nLv 2"));

    // The quad has the texture's own size, so texels land on pixels one to one and glyph cores are
    // not blurred by scaling.
    const Rect at{100, 300, size.width, size.height};
    renderer->beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
    drawQuad(*renderer, label.get(), at, {255, 0, 0, 255});
    renderer->endFrame();
    ASSERT_TRUE(renderer->saveScreenshot(dir.file("text.png")));
    const Picture shot(dir.file("text.png"));

    const int x0 = 100, x1 = 100 + static_cast<int>(size.width);
    // Design y grows upwards and rows grow downwards, so the label's top edge gives the smaller
    // row. A label 60 high would span rows 640 - 360 = 280 to 640 - 300 = 340, and its two equal
    // lines would meet at row 310.
    const int y0 = rowOf(300 + static_cast<int>(size.height)), y1 = rowOf(300);
    const int yMiddle = (y0 + y1) / 2;
    // Glyphs on both lines, in red only, and nothing around them.
    EXPECT_GT(shot.litPixels(x0, y0, x1, yMiddle), 100);
    EXPECT_GT(shot.litPixels(x0, yMiddle, x1, y1), 30);
    int brightest = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb8 c = shot.at(x, y);
            // The tint has no green or blue, so either channel showing up means the vertex colour
            // was not multiplied in.
            EXPECT_EQ(c.g + c.b, 0) << x << "," << y;
            brightest = std::max(brightest, c.r);
        }
    EXPECT_GE(brightest, 250) << "glyph cores are fully white before the tint";
    EXPECT_EQ(shot.litPixels(0, 0, 1067, y0), 0);
    EXPECT_EQ(shot.litPixels(0, y1, 1067, 640), 0);
}

TEST_F(SdlRendererText, AMissingGlyphIsReportedOnce) {
    LogCapture log;
    auto label = textTexture(kGameFont, 24, "Ok \U0010FFFD");
    // A missing glyph costs one log line, not the label: rendering still succeeds.
    EXPECT_TRUE(renderer->renderText(*label));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("U+10FFFD"), 1u);
}

TEST_F(SdlRendererText, RenderingAgainKeepsTheIdAndAnEmptyTextIsFine) {
    auto label = textTexture(kGameFont, 24, "0");
    ASSERT_TRUE(renderer->renderText(*label));
    const uint32_t id = label->backendId;
    const float narrow = label->pixelSize().width;
    ASSERT_TRUE(renderer->renderText(*label));
    EXPECT_EQ(label->backendId, id);
    EXPECT_EQ(label->pixelSize().width, narrow);
    // The second render took over the label's entry in the table instead of adding another.
    EXPECT_EQ(renderer->textureCount(), 1u);

    auto empty = textTexture(kGameFont, 24, "");
    EXPECT_TRUE(renderer->renderText(*empty)) << "an empty label is not an error";
    EXPECT_EQ(empty->pixelSize().width, 0);
}

}  // namespace
}  // namespace kite::test
