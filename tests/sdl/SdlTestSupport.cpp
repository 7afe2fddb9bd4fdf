/*
 * Gives the SDL tests their means to make textures, draw quads and check pixels. A screenshot is
 * decoded into a tightly packed RGB array, which is then read one pixel at a time, and colours are
 * compared channel by channel within a tolerance. A global test environment registers itself
 * during static initialisation, so its driver settings are in place before the first test runs.
 */
#include "tests/sdl/SdlTestSupport.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kite::test {
namespace {

// The tests never need a display or a sound card; keep whatever drivers the caller chose.
class DummyDrivers : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
// Googletest takes ownership of the object; the constant exists only so that its initialiser makes
// the call.
const auto* const kDummyDrivers = ::testing::AddGlobalTestEnvironment(new DummyDrivers);

}  // namespace

// On any failure the size stays 0 × 0 and the buffer empty, which ok() reports.
Picture::Picture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return;
    w_ = rgb->w, h_ = rgb->h;
    rgb_.resize(static_cast<size_t>(w_) * h_ * 3);
    // Copied row by row because SDL may pad rows: at width 1067 a row holds 3201 bytes, but the
    // pitch can be larger.
    for (int y = 0; y < h_; ++y)
        std::memcpy(rgb_.data() + static_cast<size_t>(y) * w_ * 3,
                    static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch, static_cast<size_t>(w_) * 3);
    SDL_FreeSurface(rgb);
}

::testing::AssertionResult near(Rgb8 got, Rgb8 want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "), want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

Rgb8 Picture::at(int x, int y) const {
    // No stored byte can be -1, and litPixels counts such a pixel as unlit.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {-1, -1, -1};
    const uint8_t* p = rgb_.data() + (static_cast<size_t>(y) * w_ + x) * 3;
    return {p[0], p[1], p[2]};
}

int Picture::litPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb8 c = at(x, y);
            if (c.r > 0 || c.g > 0 || c.b > 0) ++n;
        }
    return n;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    return IMG_SavePNG(surface, path.c_str()) == 0;
}

RefPtr<Texture> fileTexture(const std::string& name, const std::string& path, Size headerSize) {
    RefPtr<Texture> t = Texture::createFromFile(name, path, headerSize);
    // Without the drain, a test that clears its pointer would not destroy the texture.
    AutoreleasePool::shared().drain();
    return t;
}

RefPtr<Texture> textTexture(const std::string& font, float size, const std::string& text) {
    RefPtr<Texture> t = Texture::createFromText({font, size, text}, {});
    AutoreleasePool::shared().drain();
    return t;
}

void drawQuad(Renderer& r, const Texture* t, Rect rect, Rgba c) {
    const float x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    const Vertex v[6] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
                         {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
    r.drawTriangles(t, v, 6);
}

}  // namespace kite::test
