/*
 * Lays text out as runs and paints them into one white surface whose alpha is the glyph coverage.
 * layout splits the text by line and by the first font of a fallback chain that has each glyph;
 * measure returns the size of that layout and render paints the same runs, so both agree. Chains
 * and runs hold plain font pointers, while fonts_ owns the opened fonts, one for each file and
 * size.
 */
#include "engine/render/sdl/TtfText.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FontFinder.h"
#include "engine/render/TextRaster.h"

namespace kite {
namespace {

// Adds a run's coverage to the canvas ("over" on alpha alone): every pixel stays pure white, so
// a tint reaches the anti-aliased edges unchanged.
void addCoverage(SDL_Surface* piece, SDL_Surface* canvas, int atX, int atY) {
    // Lives outside the branch because piece may point into it for the rest of the function.
    SurfacePtr converted;
    if (piece->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(piece, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return;
        piece = converted.get();
    }
    // Cuts the piece to the canvas: 20 columns placed at 90 on a canvas 100 wide fill columns 90
    // to 99.
    const int x0 = std::max(0, atX), x1 = std::min(canvas->w, atX + piece->w);
    const int y0 = std::max(0, atY), y1 = std::min(canvas->h, atY + piece->h);
    for (int y = y0; y < y1; ++y) {
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(piece->pixels) +
                                                          (y - atY) * piece->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) + y * canvas->pitch);
        for (int x = x0; x < x1; ++x) {
            const Uint32 a = src[x - atX] >> 24, b = dst[x] >> 24;
            if (a == 0) continue;
            // Adding 127 rounds the division to nearest. Coverage 128 over 128 gives 128 + 64 =
            // 192, and the sum cannot pass 255, so the shift below loses nothing.
            const Uint32 over = a + (b * (255 - a) + 127) / 255;
            dst[x] = (over << 24) | 0xFFFFFFu;
        }
    }
}

}  // namespace

TtfText::Library::Library() {
    ok = TTF_Init() == 0;
    if (!ok) warn("text: SDL_ttf did not start: %s", TTF_GetError());
}

TtfText::Library::~Library() {
    if (ok) TTF_Quit();
}

TtfText::TtfText() = default;

// Finds the opened fonts for a name and size in fallback order. Empty results are cached as well,
// so a font that is not installed is searched for and warned about once.
const std::vector<TTF_Font*>& TtfText::chain(const std::string& font, int size) {
    const auto key = std::pair{font, size};
    if (auto it = chains_.find(key); it != chains_.end()) return it->second;

    auto files = files_.find(font);
    if (files == files_.end()) {
        std::vector<std::string> found;
        if (library_.ok) found = findFontFiles(font, packFontFile(Director::shared().files(), font));
        files = files_.emplace(font, std::move(found)).first;
        if (library_.ok && files->second.empty()) warn("text: no font file installed for %s", font.c_str());
    }
    std::vector<TTF_Font*> fonts;
    for (const auto& file : files->second) {
        auto& slot = fonts_[{file, size}];
        if (!slot) {
            slot.reset(TTF_OpenFont(file.c_str(), size));
            if (!slot) warn("text: cannot open font %s: %s", file.c_str(), TTF_GetError());
        }
        // A file that does not open is left out, and the fonts after it move up in the order.
        if (slot) fonts.push_back(slot.get());
    }
    return chains_.emplace(key, std::move(fonts)).first->second;
}

TtfText::Layout TtfText::layout(const std::string& font, float size, std::string_view text) {
    Layout out;
    const auto& fonts = chain(font, textPointSize(size));
    if (fonts.empty()) return out;

    std::vector<bool> used(fonts.size());
    int line = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        // The bytes from start to the new i are this character in UTF-8, and they are copied
        // unchanged into its run.
        const char32_t c = nextCodePoint(text, i);
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == '\r') continue;
        size_t f = 0;
        while (f < fonts.size() && !TTF_GlyphIsProvided32(fonts[f], c)) ++f;
        if (f == fonts.size()) {
            // Keeps only the first character that no font has; 0 means that nothing is missing.
            if (!out.missing) out.missing = c;
            f = 0;  // the first face draws its missing-glyph box
        }
        used[f] = true;
        // A run ends where the font or the line changes. Two Latin letters, one character found
        // only in the second font and another Latin letter make three runs.
        if (out.runs.empty() || out.runs.back().font != fonts[f] || out.runs.back().line != line)
            out.runs.push_back({fonts[f], {}, 0, line});
        out.runs.back().utf8.append(text.substr(start, i - start));
    }
    out.lines = line + 1;

    std::vector<FaceMetrics> metrics;
    for (TTF_Font* f : fonts) metrics.push_back({TTF_FontAscent(f), TTF_FontDescent(f), TTF_FontHeight(f)});
    out.settle(metrics, std::move(used));

    // One pen position for each line. Runs come in text order, so widths of 30 and 12 on a line
    // give x = 0 and 30 and a line width of 42.
    std::vector<int> cursor(out.lines, 0);
    for (auto& run : out.runs) {
        int w = 0;
        TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, nullptr);
        run.x = cursor[run.line];
        cursor[run.line] += w;
        out.width = std::max(out.width, cursor[run.line]);
    }
    return out;
}

Size TtfText::measure(const std::string& font, float size, std::string_view text) {
    const Layout l = layout(font, size, text);
    return l.size();
}

char32_t TtfText::firstMissingGlyph(const std::string& font, float size, std::string_view text) {
    return layout(font, size, text).missing;
}

TtfText::Rendered TtfText::renderTexture(Texture& texture, bool reportMissingGlyphs) {
    const Texture::TextSource& src = texture.textSource();
    Rendered text = render(src.font, src.fontSize, src.text);
    // Set even when there are no pixels, so an empty text still has its measured size.
    texture.setPixelSize(text.size);
    if (reportMissingGlyphs && text.missing) reportMissingGlyph(src, text.missing);
    return text;
}

TtfText::Rendered TtfText::render(const std::string& font, float size, std::string_view text) {
    const Layout l = layout(font, size, text);
    Rendered out{nullptr, l.size(), l.missing};
    // The size and the missing glyph are already in out, so the caller can tell an empty text from
    // a failed one.
    if (l.width <= 0 || l.height() <= 0) return out;

    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, l.width, l.height(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas) {
        warn("text: no surface for a %d x %d text: %s", l.width, l.height(), SDL_GetError());
        return out;
    }
    // Transparent but white, so that a GPU filtering across a glyph's edge mixes in white and not
    // black.
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    for (const auto& run : l.runs) {
        SurfacePtr piece(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
        if (piece)
            addCoverage(piece.get(), canvas.get(), run.x,
                        run.line * l.lineHeight + l.ascent - TTF_FontAscent(run.font));
    }
    out.pixels = std::move(canvas);
    return out;
}

}  // namespace kite
