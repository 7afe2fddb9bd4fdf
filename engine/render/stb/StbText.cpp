/*
 * Lays out and rasterises text with stb_truetype, picking for each character the first face of a
 * font's chain that has its glyph. Both measure and render go through layout, so a measured size
 * is the size of the picture drawn later. layout in turn asks chain for the faces at one point
 * size, and chain loads each file through face. The three maps keep file lists, loaded faces and
 * sized chains for the life of the object; layouts hold plain pointers into them, so entries must
 * stay once made.
 */
#include "engine/render/stb/StbText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/FontFinder.h"

// Our own copy of the rasteriser, private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace kite {

struct StbText::Face {
    std::vector<unsigned char> data;
    // Points into data, so data must not change or reallocate once stbtt_InitFont has run.
    stbtt_fontinfo info{};
};

namespace {

// FreeType's metrics are 26.6 fixed point rounded up to whole pixels: a hair of float error must
// not push an exact value up a pixel.
int ceilPixels(float v) {
    // 12.001 gives 12, while 12.5 gives 13. A negative descent goes towards zero: -3.2 gives -3.
    return static_cast<int>(std::ceil(v - 1.0f / 128));
}

int roundPixels(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

StbText::StbText() = default;
StbText::~StbText() = default;

const StbText::Face* StbText::face(const std::string& file) {
    // The entry is made before the file is read, so a file that fails leaves its null behind and
    // is neither read nor logged again.
    auto [it, fresh] = faces_.try_emplace(file);
    if (!fresh) return it->second.get();
    std::ifstream in(file, std::ios::binary);
    auto f = std::make_unique<Face>();
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (f->data.empty() || offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
        warn("text: cannot open font %s", file.c_str());
        return nullptr;
    }
    // Only the pointer moves; the Face stays where it is on the heap, and so do the bytes info
    // points to.
    it->second = std::move(f);
    return it->second.get();
}

const std::vector<StbText::Sized>& StbText::chain(const std::string& font, int size) {
    const auto key = std::pair{font, size};
    if (auto it = chains_.find(key); it != chains_.end()) return it->second;

    auto files = files_.find(font);
    if (files == files_.end()) {
        files =
            files_.emplace(font, findFontFiles(font, packFontFile(Director::shared().files(), font))).first;
        // The empty list is kept too, so this is logged once for a font name, not once for each
        // size.
        if (files->second.empty()) warn("text: no font file installed for %s", font.c_str());
    }
    std::vector<Sized> fonts;
    for (const auto& file : files->second) {
        const Face* f = face(file);
        if (!f) continue;
        // Pixels per font unit at this size; the metrics below and the advances in layout are
        // multiplied by it.
        const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(size));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
        fonts.push_back(
            {f,
             scale,
             {ceilPixels(static_cast<float>(ascent) * scale), ceilPixels(static_cast<float>(descent) * scale),
              ceilPixels(static_cast<float>(ascent - descent) * scale)}});
    }
    // Glyphs point at these Sized entries. A std::map does not move its values when it grows, so
    // the vector stays put as long as nobody alters or erases it.
    return chains_.emplace(key, std::move(fonts)).first->second;
}

StbText::Layout StbText::layout(const std::string& font, float size, std::string_view text) {
    Layout out;
    const auto& fonts = chain(font, textPointSize(size));
    if (fonts.empty()) return out;

    std::vector<bool> used(fonts.size());
    std::vector<int> lineWidths(1, 0);
    // A run is the characters of one line that one face draws: its width reaches past its last
    // advance where a glyph's ink does, as a rendered run's does.
    int runStart = 0, pen = 0, inkRight = 0, inkLeft = 0;
    const Sized* runFont = nullptr;
    const auto endRun = [&] {
        if (!runFont) return;
        // With the pen at 20 and ink from -1 to 22, the run is 22 + 1 = 23 pixels wide.
        lineWidths.back() += std::max(pen, inkRight) - std::min(0, inkLeft);
        runFont = nullptr;
    };
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (c == '\n') {
            endRun();
            lineWidths.push_back(0);
            ++out.lines;
            continue;
        }
        // Dropped, so "\r\n" breaks the line once.
        if (c == '\r') continue;
        size_t f = 0;
        int index = 0;
        // Ends with the first face that knows the character, index being its glyph there; glyph 0
        // counts as not found.
        while (f < fonts.size() && !(index = stbtt_FindGlyphIndex(&fonts[f].face->info, static_cast<int>(c))))
            ++f;
        if (f == fonts.size()) {
            if (!out.missing) out.missing = c;
            // index is 0 here, since the last face tried had no glyph either.
            f = 0;  // the first face draws its missing-glyph box
        }
        used[f] = true;
        const Sized& s = fonts[f];
        // Compares the entry's address, so the run goes on as long as the same face of the chain
        // is chosen.
        if (runFont != &s) {
            endRun();
            runFont = &s;
            // endRun has just added the previous run to the line, so the new one starts where that
            // ended.
            runStart = lineWidths.back();
            pen = inkRight = inkLeft = 0;
        }
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&s.face->info, index, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&s.face->info, index, s.scale, s.scale, &x0, &y0, &x1, &y1);
        out.glyphs.push_back({&s, index, runStart + pen, out.lines - 1});
        // A glyph without ink, such as a space, moves only the pen.
        if (x1 > x0) {
            inkLeft = std::min(inkLeft, pen + x0);
            inkRight = std::max(inkRight, pen + x1);
        }
        // Rounded for each glyph, not for the sum: three advances of 6.4 move the pen 18 pixels,
        // not 19.
        pen += roundPixels(static_cast<float>(advance) * s.scale);
    }
    endRun();
    out.width = *std::max_element(lineWidths.begin(), lineWidths.end());

    std::vector<FaceMetrics> metrics;
    for (const Sized& f : fonts) metrics.push_back(f.metrics);
    out.settle(metrics, std::move(used));
    return out;
}

Size StbText::measure(const std::string& font, float size, std::string_view text) {
    const Layout l = layout(font, size, text);
    return l.size();
}

TextRaster::Rendered StbText::render(const std::string& font, float size, std::string_view text,
                                     TexelOrder order) {
    const Layout l = layout(font, size, text);
    Rendered out{{}, l.size(), l.missing};
    out.picture.order = order;
    // An empty text or a font without faces still reports its size, but gets no pixels.
    if (l.width <= 0 || l.height() <= 0) return out;

    // Coverage first, "over" on alpha alone; then white texels that carry it.
    const int w = l.width, h = l.height();
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h), piece;
    for (const Glyph& g : l.glyphs) {
        const stbtt_fontinfo* info = &g.font->face->info;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(info, g.index, g.font->scale, g.font->scale, &x0, &y0, &x1, &y1);
        const int pw = x1 - x0, ph = y1 - y0;
        if (pw <= 0 || ph <= 0) continue;
        piece.assign(static_cast<size_t>(pw) * ph, 0);
        stbtt_MakeGlyphBitmap(info, piece.data(), pw, ph, pw, g.font->scale, g.font->scale, g.index);
        const int atX = g.x + x0, atY = g.line * l.lineHeight + l.ascent + y0;
        // The bounds clip the glyph's box to the picture; without them ink past an edge would
        // index outside coverage.
        for (int y = std::max(0, atY); y < std::min(h, atY + ph); ++y)
            for (int x = std::max(0, atX); x < std::min(w, atX + pw); ++x) {
                const int a = piece[static_cast<size_t>(y - atY) * pw + (x - atX)];
                if (a == 0) continue;
                uint8_t& b = coverage[static_cast<size_t>(y) * w + x];
                // Glyph boxes may overlap, so coverage adds up without passing 255: 128 over 128
                // gives 128 + 64 = 192. The 127 rounds the division to nearest.
                b = static_cast<uint8_t>(a + (b * (255 - a) + 127) / 255);
            }
    }
    DecodedPicture& p = out.picture;
    p.pixels.resize(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        std::fill_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(i * 4), 3, uint8_t{255});
        p.pixels[i * 4 + 3] = coverage[i];
    }
    p.width = w;
    p.height = h;
    p.opaque = premultiply(p.pixels);
    return out;
}

}  // namespace kite
