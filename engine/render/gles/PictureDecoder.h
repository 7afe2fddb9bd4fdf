#pragma once
#include <SDL.h>

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace kite {

// A picture as GL takes it: rows packed top first, bytes R, G, B, A, each colour already
// multiplied by its alpha.
struct DecodedPicture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    bool opaque = false;  // every alpha is full
    std::string error;    // why there are no pixels; empty when there are
};

// A colour channel times an alpha, rounded: how every texel and vertex colour goes to GL.
inline uint8_t timesAlpha(uint8_t channel, uint8_t alpha) {
    return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

// A PNG or JPEG file decoded by libpng or libjpeg, which keep no state between pictures, so any
// thread may decode. Pictures with a side beyond maxSide, cut short or damaged give an error.
DecodedPicture decodePictureFile(const std::string& path, int maxSide);

// The same on a worker thread: a screen's atlases decode side by side while the screen is built,
// at most as many at once as the machine has cores. The future waits for the worker when dropped.
std::future<DecodedPicture> decodePictureFileAsync(std::string path, int maxSide);

// A surface of any format (a rendered text) in the same form.
DecodedPicture packSurface(SDL_Surface* surface);

}  // namespace kite
