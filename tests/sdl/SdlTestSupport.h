#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/Harness.h"

namespace kite::test {

using testkit::LogCapture;
using testkit::TempDir;

struct Rgb8 {
    int r, g, b;
};

// Each channel of got within tolerance of want; the failure shows both colours.
::testing::AssertionResult near(Rgb8 got, Rgb8 want, int tolerance = 3);

// A PNG read back as RGB.
class Picture {
  public:
    explicit Picture(const std::string& path);
    bool ok() const { return !rgb_.empty(); }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb8 at(int x, int y) const;
    bool operator==(const Picture& o) const { return w_ == o.w_ && h_ == o.h_ && rgb_ == o.rgb_; }
    // Pixels in [x0, x1) × [y0, y1) that are not black.
    int litPixels(int x0, int y0, int x1, int y1) const;

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgb_;
};

bool savePng(SDL_Surface* surface, const std::string& path);

// Writes an RGBA PNG whose pixels come from colour(x, y).
template <class F>
bool writePng(const std::string& path, int w, int h, F colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const SDL_Color c = colour(x, y);
            SDL_Rect px{x, y, 1, 1};
            SDL_FillRect(s, &px, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        }
    bool ok = savePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

// The texture held by the test alone (the autorelease pool has let go of it).
RefPtr<Texture> fileTexture(const std::string& name, const std::string& path, Size headerSize);
RefPtr<Texture> textTexture(const std::string& font, float size, const std::string& text);

// Two triangles covering the design rect; the whole picture, v = 0 at its top.
void drawQuad(Renderer& r, const Texture* t, Rect rect, Rgba colour = {255, 255, 255, 255});

// The screen row of a design y when the design fills a same-size output (y up, rows down).
inline int rowOf(int designY, int outputHeight = 640) {
    return outputHeight - designY;
}

}  // namespace kite::test
