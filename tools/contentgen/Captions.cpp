/*
 * Fits text into boxes on a canvas and measures how readable it came out. A text is cut into runs
 * by the face that has its characters, measured at falling sizes until it fits, then turned into
 * alpha masks that are painted outlines first and letters second. After painting, the canvas is
 * read back around the letters and a contrast figure is added to drawn_. Font handles are opened
 * on demand and shared through one cache, so open has to succeed before anything is measured or
 * drawn.
 */
#include "tools/contentgen/Captions.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "tools/contentgen/Contrast.h"

namespace contentgen {
namespace {

// Near black and slightly see-through; paint scales this alpha by that of the text colour.
const Rgbaf kOutline{0.06f, 0.06f, 0.1f, 0.85f};

// Outline thickness for a font size: thin on small text so the letters stay open.
int outlineFor(int size) {
    return size < 10 ? 1 : size < 40 ? 2 : 3;
}

// Splits on any whitespace, so a blank text gives an empty list, which draw takes as nothing to
// do.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Splits words into n lines of roughly equal length.
std::vector<std::string> balance(const std::vector<std::string>& ws, size_t n) {
    // Lengths are bytes plus one for a space, not pixels. A word starts a new line when the line
    // plus half the word reaches total / n. "Tap to start" on 2 lines has total 13 and limit 6:
    // "to" gives 3 + 1 and stays, "start" gives 6 + 2 and wraps. The result may have fewer than n
    // lines, so callers use its real size.
    size_t total = 0;
    for (const auto& w : ws) total += w.size() + 1;
    std::vector<std::string> lines(1);
    for (const auto& w : ws) {
        if (!lines.back().empty() && lines.size() < n && lines.back().size() + w.size() / 2 >= total / n)
            lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += w;
    }
    return lines;
}

// The next character of UTF-8 text and its length in bytes; a broken byte stands for itself.
std::pair<uint32_t, size_t> decode(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t b = byte(at);
    // The lead byte's high bits give the length, and the mask below strips them. For C3 A9, n is
    // 2, C3 leaves 3, and 3 << 6 | 29 gives E9 (all hex). A sequence that is cut short or has a
    // bad continuation byte yields one byte, so callers still move forward.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (at + n > s.size()) return {b, 1};
    uint32_t c = n == 1 ? b : b & (0x7f >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return {b, 1};
        c = c << 6 | (byte(at + i) & 0x3f);
    }
    return {c, n};
}

}  // namespace

// Any name other than left or right, an empty one included, means centred.
Align alignFrom(const std::string& name) {
    return name == "left" ? Align::left : name == "right" ? Align::right : Align::center;
}

// unique_ptr skips its deleter for null, so fonts cached as null after a failed open never get
// here.
void Captions::FontCloser::operator()(_TTF_Font* f) const {
    TTF_CloseFont(f);
}

// Closes the cached fonts, so it has to run before SDL_ttf is shut down.
Captions::~Captions() = default;

bool Captions::open(std::vector<FaceFile> faces, std::string& error) {
    faces_ = std::move(faces);
    // Size 16 without outline is the handle that runs uses for its glyph lookups, so this test
    // also fills the cache for it. An empty face list returns false without setting error.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (!font(i, 16, 0)) {
            error = "cannot open " + faces_[i].path + ": " + TTF_GetError();
            return false;
        }
    return !faces_.empty();
}

_TTF_Font* Captions::font(size_t face, int size, int outline) {
    // Outline is a setting of the font handle, so it is part of the key: plain and outlined
    // handles exist side by side and need no switching. A failed open is stored as null and not
    // tried again. The map keeps ownership of the returned pointer.
    auto key = std::make_tuple(face, size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    Font f(TTF_OpenFontIndex(faces_[face].path.c_str(), size, faces_[face].index));
    if (f) {
        TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
        TTF_SetFontOutline(f.get(), outline);
    }
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

// Consecutive characters that the same face draws; the last face draws what none has.
std::vector<Captions::Run> Captions::runs(const std::string& line) {
    std::vector<Run> out;
    for (size_t at = 0; at < line.size();) {
        auto [c, n] = decode(line, at);
        // Takes the first face that has the character. The last face is not asked, so the search
        // always ends on a valid index.
        size_t face = 0;
        while (face + 1 < faces_.size() && !TTF_GlyphIsProvided32(font(face, 16, 0), c)) ++face;
        // Spaces and punctuation stay with the run they are in.
        if (!out.empty() && (c == ' ' || !TTF_GlyphIsProvided32(font(face, 16, 0), c)))
            face = out.back().face;
        if (out.empty() || out.back().face != face) out.push_back({face, ""});
        out.back().text.append(line, at, n);
        at += n;
    }
    return out;
}

// Lines sit on the display face's capital height and descender, taller where a glyph reaches further.
bool Captions::measure(const std::string& line, int size, Extent& e) {
    // Does not count the outline; callers add it on both sides. Starting from H and p gives lines
    // of ordinary letters the same height whatever they say. False means a font or a run could not
    // be measured.
    _TTF_Font* display = font(0, size, 0);
    if (!display) return false;
    int mnx, mxx, mny, mxy, adv;
    TTF_GlyphMetrics32(display, 'H', &mnx, &mxx, &mny, &mxy, &adv);
    e = {0, mxy, 0};
    TTF_GlyphMetrics32(display, 'p', &mnx, &mxx, &mny, &mxy, &adv);
    e.below = -mny;
    for (const Run& r : runs(line)) {
        _TTF_Font* f = font(r.face, size, 0);
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, r.text.c_str(), &w, &h) != 0) return false;
        e.width += w;
        for (size_t at = 0; at < r.text.size();) {
            auto [c, n] = decode(r.text, at);
            at += n;
            if (TTF_GlyphMetrics32(f, c, &mnx, &mxx, &mny, &mxy, &adv) != 0) continue;
            e.above = std::max(e.above, mxy);
            // The metrics count upwards from the baseline, so a descender has a negative minimum
            // and is negated to give a depth.
            e.below = std::max(e.below, -mny);
        }
    }
    return true;
}

Captions::Mask Captions::render(_TTF_Font* f, const std::string& text, int x, int y) {
    Mask m;
    m.x = x;
    m.y = y;
    // Drawn in white because just the alpha is kept; the real colour comes in when the mask is
    // blended. On failure the mask stays empty, with zero width and height.
    SDL_Surface* raw = f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!raw) return m;
    // RGBA32 fixes the byte order on any machine, so alpha is byte 3 of each pixel below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return m;
    m.w = s->w;
    m.h = s->h;
    m.alpha.resize(static_cast<size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row) {
        // Rows are stepped by pitch, which can be larger than four bytes times the width.
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + row * s->pitch;
        for (int col = 0; col < s->w; ++col)
            m.alpha[static_cast<size_t>(row) * s->w + col] = src[col * 4 + 3];
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

void Captions::Line::shift(int dx, int dy) {
    for (auto* masks : {&outlines, &fills})
        for (Mask& m : *masks) {
            m.x += dx;
            m.y += dy;
        }
}

Captions::Line Captions::layOut(const std::string& text, int size, int x, int baseline, bool outline) {
    // x is the left edge of the outlined text, so the letters start o further right, even with no
    // outline, matching the 2 * o the callers add to the width. At size 24 (o = 2), x 10 and top
    // 10, the outline mask goes to (10, 8) and the fill to (12, 10).
    int o = outlineFor(size);
    Line line;
    int pen = x;
    for (const Run& r : runs(text)) {
        _TTF_Font* f = font(r.face, size, 0);
        if (!f) continue;
        // A rendering has its baseline one ascent below its top, so this puts runs of different
        // faces on a common baseline.
        int top = baseline - TTF_FontAscent(f);
        // An outlined rendering is the plain one grown by the outline on every side.
        if (outline) line.outlines.push_back(render(font(r.face, size, o), r.text, pen, top - o));
        line.fills.push_back(render(f, r.text, pen + o, top));
        int w = 0, h = 0;
        TTF_SizeUTF8(f, r.text.c_str(), &w, &h);
        pen += w;
    }
    return line;
}

void Captions::paint(Canvas& canvas, const Line& line, Rgbaf colour) {
    // All outlines go down before any letters; otherwise the outline of one run could cover the
    // edge of the run before it.
    for (const Mask& m : line.outlines)
        canvas.blendMask(m.alpha, m.w, m.h, m.x, m.y, withAlpha(kOutline, kOutline.a * colour.a));
    for (const Mask& m : line.fills) canvas.blendMask(m.alpha, m.w, m.h, m.x, m.y, colour);
}

// The pixels just outside the letters (the inner part of the outline, or two pixels where there is
// none) are what the letters are read against.
void Captions::record(const Canvas& canvas, const std::string& text, const std::vector<Mask>& fills,
                      Rgbaf colour, bool outline, int size) {
    // Stays one pixel inside the outline's thickness, but at least one: thickness 3 gives 2, while
    // 2 and 1 both give 1.
    int reach = outline ? std::max(1, outlineFor(size) - 1) : 2;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Mask& m : fills) {
        if (m.alpha.empty()) continue;
        x0 = std::min(x0, m.x - reach), y0 = std::min(y0, m.y - reach);
        x1 = std::max(x1, m.x + m.w + reach), y1 = std::max(y1, m.y + m.h + reach);
    }
    // Still holds when no mask had any pixels, for example if rendering failed; nothing is
    // recorded then.
    if (x0 >= x1) return;
    int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> cover(static_cast<size_t>(w) * h);
    for (const Mask& m : fills)
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                uint8_t& c = cover[static_cast<size_t>(m.y + y - y0) * w + (m.x + x - x0)];
                c = std::max(c, m.alpha[static_cast<size_t>(y) * m.w + x]);
            }
    auto coverAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : cover[static_cast<size_t>(y) * w + x];
    };
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels covered by 32 or more belong to a letter or its soft edge. The rest count as
            // surroundings if a pixel covered by at least 128 lies within reach.
            if (coverAt(x, y) >= 32) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) near = coverAt(x + dx, y + dy) >= 128;
            if (!near) continue;
            // Reads the finished canvas, so record must run after paint.
            Rgbaf around = canvas.at(x0 + x, y0 + y);
            for (Rgbaf base : {Rgbaf{0, 0, 0, 1}, Rgbaf{1, 1, 1, 1}})
                ratios.push_back(contrast(over(colour, base), over(around, base)));
        }
    if (ratios.empty()) return;
    // With 200 ratios this picks index 20 in sorted order, leaving a tenth of them at or before
    // it. Taking the plain minimum would let a few stray pixels decide.
    auto tenth = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10);
    std::nth_element(ratios.begin(), tenth, ratios.end());
    drawn_.push_back({picture_, text, *tenth});
}

void Captions::draw(Canvas& canvas, const std::string& text, int x, int y, int w, int h, Rgbaf colour,
                    Align align, int maxSize, bool outline) {
    std::vector<std::string> ws = words(text);
    if (ws.empty() || w < 4 || h < 4) return;
    // Try one line first, then more, keeping the layout whose text comes out largest.
    std::vector<std::string> best;
    int bestSize = 0;
    for (size_t n = 1; n <= std::min<size_t>(3, ws.size()); ++n) {
        std::vector<std::string> lines = n == 1 ? std::vector<std::string>{text} : balance(ws, n);
        // Starts at one and a half times a line's share of the box, capped by maxSize: height 40
        // on two lines starts at 30. If nothing fits down to 6, size ends below 6.
        int size = std::min(maxSize, static_cast<int>(h / lines.size()) * 3 / 2);
        for (; size >= 6; --size) {
            int o = outlineFor(size), height = 0;
            bool fits = true;
            for (const auto& line : lines) {
                Extent e;
                fits = fits && measure(line, size, e) && e.width + 2 * o <= w;
                height = std::max(height, e.above + e.below + 2 * o);
            }
            if (fits && height * static_cast<int>(lines.size()) <= h) break;
        }
        // More lines must be over 15% larger to win: if one line fits at 20, two lines at 26
        // replace it but at 22 do not.
        if (size > bestSize * 1.15) {
            bestSize = size;
            best = lines;
        }
    }
    if (bestSize < 6) return;
    int o = outlineFor(bestSize), above = 0, below = 0;
    std::vector<Extent> extents(best.size());
    for (size_t i = 0; i < best.size(); ++i) {
        measure(best[i], bestSize, extents[i]);
        above = std::max(above, extents[i].above);
        below = std::max(below, extents[i].below);
    }
    // Shared by all lines, so baselines are evenly spaced. With above 15, below 5 and o 2 the skip
    // is 24; two lines in a box at y 10 of height 60 start at 16, with baselines at 33 and 57.
    int lineSkip = above + below + 2 * o;
    int top = y + (h - lineSkip * static_cast<int>(best.size())) / 2;
    for (size_t i = 0; i < best.size(); ++i) {
        int lw = extents[i].width + 2 * o;
        int left = align == Align::left ? x : align == Align::right ? x + w - lw : x + (w - lw) / 2;
        Line line = layOut(best[i], bestSize, left, top + o + above, outline);
        paint(canvas, line, colour);
        record(canvas, best[i], line.fills, colour, outline, bestSize);
        top += lineSkip;
    }
}

// The display face's "1" is a bare stem that leaves most of its cell empty, so "10" in a strip of
// equal cells reads "1 0". A foot as wide as the other digits, as counter figures have, closes it up.
void Captions::addFoot(Line& line, int cellX, int cellWidth, int outline) {
    // Finds the lowest row with at least half coverage, for the foot to end on. The line must
    // already be shifted into its cell, since the foot is placed from cellX. A cell of 35 gets a
    // foot 21 wide and 5 thick, set in by 7.
    int bottom = INT_MIN;
    for (const Mask& m : line.fills)
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.alpha[static_cast<size_t>(y) * m.w + x] >= 128) bottom = std::max(bottom, m.y + y);
    if (bottom == INT_MIN) return;
    const int thickness = std::max(2, cellWidth / 7);
    const int width = cellWidth * 3 / 5;
    auto solid = [](int x, int y, int w, int h) {
        return Mask{std::vector<uint8_t>(static_cast<size_t>(w) * h, 255), w, h, x, y};
    };
    const int x = cellX + (cellWidth - width) / 2, y = bottom + 1 - thickness;
    line.outlines.push_back(solid(x - outline, y - outline, width + 2 * outline, thickness + 2 * outline));
    line.fills.push_back(solid(x, y, width, thickness));
}

void Captions::drawDigits(Canvas& canvas, int cellWidth, Rgbaf colour) {
    int h = canvas.height();
    // The largest size whose widest digit, outline included, fills its cell but for a pixel each
    // side, and whose digits fit the strip's height.
    int size = h * 2, top = 0, bottom = 0;
    for (; size > 4; --size) {
        _TTF_Font* f = font(0, size, 0);
        if (!f) return;
        int widest = 0;
        top = 0, bottom = 0;
        for (char d = '0'; d <= '9'; ++d) {
            int mnx, mxx, mny, mxy, adv;
            TTF_GlyphMetrics32(f, static_cast<uint32_t>(d), &mnx, &mxx, &mny, &mxy, &adv);
            // Uses the ink's width rather than the advance, as each digit is later centred by its
            // ink.
            widest = std::max(widest, mxx - mnx);
            top = std::max(top, mxy);
            bottom = std::min(bottom, mny);
        }
        int o = outlineFor(size);
        if (widest + 2 * o <= cellWidth - 2 && top - bottom + 2 * o <= h - 2) break;
    }
    int o = outlineFor(size);
    // Centres the outlined height: for h 32, top 24, bottom 0 and o 2 this is 2 + 2 + 24 = 28.
    int baseline = (h - (top - bottom + 2 * o)) / 2 + o + top;
    for (int d = 0; d < 10; ++d) {
        std::string digit(1, static_cast<char>('0' + d));
        Line line = layOut(digit, size, 0, baseline, true);
        // Each digit's ink, outline and all, centred in its cell whatever its side bearings.
        int first = INT_MAX, last = INT_MIN;
        for (const Mask& m : line.outlines)
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                    if (m.alpha[static_cast<size_t>(y) * m.w + x] >= 64) {
                        first = std::min(first, m.x + x);
                        last = std::max(last, m.x + x);
                    }
        if (first > last) continue;
        // For cells of 24, digit 3 with ink in columns 4 to 19 moves by 72 + 4 - 4 = 72 and lands
        // on 76 to 91, four pixels from either side of its cell.
        line.shift(d * cellWidth + (cellWidth - (last - first + 1)) / 2 - first, 0);
        // Added before painting and recording, so the foot is coloured and measured as part of the
        // digit.
        if (d == 1) addFoot(line, d * cellWidth, cellWidth, o);
        paint(canvas, line, colour);
        record(canvas, digit, line.fills, colour, true, size);
    }
}

}  // namespace contentgen
