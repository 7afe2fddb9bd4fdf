#include "engine/render/sdl/SoftwareDraw.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kite {
namespace {

bool same(float a, float b) {
    return std::abs(a - b) < 1e-3f;
}
bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
int texel(float coordinate, float texels) {
    return static_cast<int>(std::lround(coordinate * texels));
}

// Six vertices that are two triangles tiling an upright rectangle, the picture upright in it too
// (mirroring allowed), in one colour: drawn as a copy. False, having drawn nothing, otherwise.
bool copyAsRectangle(SDL_Renderer* r, SDL_Texture* t, Size texels, const SDL_Vertex* v) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int k = 1; k < 6; ++k) {
        if (!sameColour(v[k].color, v[0].color)) return false;
        x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
    }
    if (same(x0, x1) || same(y0, y1)) return false;

    // Corners 0 top left, 1 top right, 2 bottom left, 3 bottom right (pixel rows grow down).
    SDL_FPoint uv[4];
    unsigned used[2] = {0, 0};
    for (int k = 0; k < 6; ++k) {
        const bool right = same(v[k].position.x, x1), bottom = same(v[k].position.y, y1);
        if (!right && !same(v[k].position.x, x0)) return false;
        if (!bottom && !same(v[k].position.y, y0)) return false;
        const int corner = (right ? 1 : 0) + (bottom ? 2 : 0);
        if ((used[0] | used[1]) & (1u << corner)) {
            if (uv[corner].x != v[k].tex_coord.x || uv[corner].y != v[k].tex_coord.y) return false;
        }
        uv[corner] = v[k].tex_coord;
        used[k / 3] |= 1u << corner;
    }
    // Each triangle leaves out one corner, and the two left out are opposite: they meet on a diagonal.
    if (std::popcount(used[0]) != 3 || std::popcount(used[1]) != 3) return false;
    if (std::countr_zero(~used[0] & 15u) + std::countr_zero(~used[1] & 15u) != 3) return false;
    // Upright picture: u follows x alone, v follows y alone.
    if (uv[0].x != uv[2].x || uv[1].x != uv[3].x || uv[0].y != uv[1].y || uv[2].y != uv[3].y) return false;

    const float uLeft = uv[0].x, uRight = uv[1].x, vTop = uv[0].y, vBottom = uv[2].y;
    const int sx = texel(std::min(uLeft, uRight), texels.width),
              sy = texel(std::min(vTop, vBottom), texels.height);
    const SDL_Rect src{sx, sy, texel(std::max(uLeft, uRight), texels.width) - sx,
                       texel(std::max(vTop, vBottom), texels.height) - sy};
    if (src.w <= 0 || src.h <= 0) return false;
    // Whole pixels, each edge rounded, as the triangle rasterizer covers pixel centres.
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    const SDL_Rect dst{left, top, static_cast<int>(std::lround(x1)) - left,
                       static_cast<int>(std::lround(y1)) - top};
    if (dst.w <= 0 || dst.h <= 0) return true;  // covers no pixel centre
    const int flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);

    const SDL_Color c = v[0].color;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    if (flip)
        SDL_RenderCopyEx(r, t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopy(r, t, &src, &dst);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

// One texture coordinate of a triangle's three corners (0..1 of `texels`), as SDL's coordinate on
// the padded picture with the span one texel longer.
void stretchSpan(float& c0, float& c1, float& c2, float texels) {
    c0 *= texels, c1 *= texels, c2 *= texels;
    const float lo = std::min({c0, c1, c2}), hi = std::max({c0, c1, c2});
    const float k = hi > lo ? (hi - lo + 1) / (hi - lo) : 1;
    for (float* c : {&c0, &c1, &c2}) *c = std::min(1.f, (lo + (*c - lo) * k) / (texels + 1));
}

void drawTriangle(SDL_Renderer* r, SDL_Texture* t, Size texels, const SDL_Vertex* v) {
    SDL_Vertex tri[3] = {v[0], v[1], v[2]};
    stretchSpan(tri[0].tex_coord.x, tri[1].tex_coord.x, tri[2].tex_coord.x, texels.width);
    stretchSpan(tri[0].tex_coord.y, tri[1].tex_coord.y, tri[2].tex_coord.y, texels.height);
    SDL_RenderGeometry(r, t, tri, 3, nullptr, 0);
}

}  // namespace

SurfacePtr padForSoftware(SDL_Surface* picture) {
    SurfacePtr argb(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    SurfacePtr out(
        SDL_CreateRGBSurfaceWithFormat(0, picture->w + 1, picture->h + 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!argb || !out) return nullptr;
    auto row = [](SDL_Surface* s, int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    };
    for (int y = 0; y < picture->h; ++y) {
        std::copy_n(row(argb.get(), y), picture->w, row(out.get(), y));
        row(out.get(), y)[picture->w] = row(argb.get(), y)[picture->w - 1];
    }
    std::copy_n(row(out.get(), picture->h - 1), picture->w + 1, row(out.get(), picture->h));
    return out;
}

void drawSoftware(SDL_Renderer* renderer, SDL_Texture* texture, Size texels, const SDL_Vertex* v, int count) {
    int i = 0;
    for (; i + 6 <= count; i += 6)
        if (!copyAsRectangle(renderer, texture, texels, v + i)) {
            drawTriangle(renderer, texture, texels, v + i);
            drawTriangle(renderer, texture, texels, v + i + 3);
        }
    for (; i + 3 <= count; i += 3) drawTriangle(renderer, texture, texels, v + i);
}

}  // namespace kite
