#include "tools/contentgen/Captions.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace contentgen {
namespace {

// Outline thickness for a font size: thin on small text so the letters stay open.
int outlineFor(int size) {
    return size < 14 ? 1 : size < 40 ? 2 : 3;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Splits words into n lines of roughly equal length.
std::vector<std::string> balance(const std::vector<std::string>& ws, size_t n) {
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

}  // namespace

Align alignFrom(const std::string& name) {
    return name == "left" ? Align::left : name == "right" ? Align::right : Align::center;
}

void Captions::FontCloser::operator()(_TTF_Font* f) const {
    TTF_CloseFont(f);
}

Captions::~Captions() = default;

bool Captions::open(const std::string& fontFile) {
    file_ = fontFile;
    return font(16, 0) != nullptr;
}

_TTF_Font* Captions::font(int size, int outline) {
    auto key = std::make_pair(size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    Font f(TTF_OpenFont(file_.c_str(), size));
    if (f) {
        TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
        TTF_SetFontOutline(f.get(), outline);
    }
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

bool Captions::measure(const std::string& text, int size, int& w, int& h) {
    _TTF_Font* f = font(size, 0);
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return false;
    int o = outlineFor(size);
    w += 2 * o;
    h = TTF_FontAscent(f) - TTF_FontDescent(f) + 2 * o;
    return true;
}

void Captions::drawLine(Canvas& canvas, const std::string& text, int size, int x, int y, Rgbaf colour,
                        bool outline) {
    int o = outlineFor(size);
    auto blit = [&](_TTF_Font* f, int at_x, int at_y, Rgbaf c) {
        SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!raw) return;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) return;
        std::vector<uint8_t> mask(static_cast<size_t>(s->w) * s->h);
        SDL_LockSurface(s);
        for (int row = 0; row < s->h; ++row) {
            const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + row * s->pitch;
            for (int col = 0; col < s->w; ++col)
                mask[static_cast<size_t>(row) * s->w + col] = src[col * 4 + 3];
        }
        SDL_UnlockSurface(s);
        canvas.blendMask(mask, s->w, s->h, at_x, at_y, c);
        SDL_FreeSurface(s);
    };
    if (outline) blit(font(size, o), x, y, Rgbaf{0.06f, 0.06f, 0.1f, 0.85f * colour.a});
    blit(font(size, 0), x + o, y + o, colour);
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
        int size = std::min(maxSize, static_cast<int>(h / (1.2 * lines.size())));
        for (; size >= 6; --size) {
            bool fits = true;
            int lw = 0, lh = 0;
            for (const auto& line : lines) fits = fits && measure(line, size, lw, lh) && lw <= w;
            if (fits && lh * static_cast<int>(lines.size()) <= h) break;
        }
        if (size > bestSize * 1.15) {
            bestSize = size;
            best = lines;
        }
    }
    if (bestSize < 6) return;
    int lw = 0, lh = 0;
    measure(best.front(), bestSize, lw, lh);
    int lineSkip = lh;
    int top = y + (h - lineSkip * static_cast<int>(best.size())) / 2;
    for (const auto& line : best) {
        measure(line, bestSize, lw, lh);
        int left = align == Align::left ? x : align == Align::right ? x + w - lw : x + (w - lw) / 2;
        drawLine(canvas, line, bestSize, left, top, colour, outline);
        top += lineSkip;
    }
}

void Captions::drawDigits(Canvas& canvas, int cellWidth, Rgbaf colour) {
    int h = canvas.height();
    // Largest size whose widest digit fits the cell and whose digit height fits the strip.
    int size = h * 2;
    int minY = 0, maxY = 0, advance = 0;
    for (; size > 4; --size) {
        _TTF_Font* f = font(size, 0);
        if (!f) return;
        int widest = 0, top = 0, bottom = 0;
        for (char d = '0'; d <= '9'; ++d) {
            int mnx, mxx, mny, mxy, adv;
            TTF_GlyphMetrics(f, static_cast<Uint16>(d), &mnx, &mxx, &mny, &mxy, &adv);
            widest = std::max(widest, std::max(adv, mxx));
            top = std::max(top, mxy);
            bottom = std::min(bottom, mny);
        }
        int o = outlineFor(size);
        if (widest + 2 * o <= cellWidth - 2 && top - bottom + 2 * o <= h - 2) {
            minY = bottom, maxY = top, advance = widest;
            break;
        }
    }
    _TTF_Font* f = font(size, 0);
    int o = outlineFor(size);
    // The glyph box of the digits, centred in the cell: ascent − maxY is where the digits start.
    int y = (h - (maxY - minY)) / 2 - (TTF_FontAscent(f) - maxY) - o;
    for (int d = 0; d < 10; ++d) {
        int x = d * cellWidth + (cellWidth - advance) / 2 - o;
        drawLine(canvas, std::string(1, static_cast<char>('0' + d)), size, x, y, colour, true);
    }
}

}  // namespace contentgen
