#pragma once
#include <algorithm>
#include <cstdlib>

#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {

// Two pictures of one scene, from the software backend and from GL ES, agree pixel for pixel within
// this tolerance:
// - a pixel matches when it is within 3 per channel of the other picture's pixel there or of one
//   of its eight neighbours. Blends round differently (SDL truncates its 8-bit products, GL
//   rounds: ±2), and both sample nearest but pick the texel of a pixel on a texel boundary from
//   different sides (SDL's scaled copy steps from the texel's corner, GL samples the pixel's
//   centre), which moves a texel edge by one pixel;
// - at most 0.3 % of the pixels may match nowhere: where a sprite is drawn smaller than its
//   picture the two skip different texels, and a turned edge can fall either side of a centre.
// Where things land to the pixel is the pixel cases' business, on each backend.
constexpr int kChannelTolerance = 3;
constexpr double kUnmatchedShare = 0.003;

inline bool close(Rgb8 p, Rgb8 q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) <= kChannelTolerance;
}

// Pixels of a with no match in b.
inline int unmatched(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const Rgb8 q = b.at(x + dx, y + dy);
                    found = q.r >= 0 && close(a.at(x, y), q);
                }
            n += found ? 0 : 1;
        }
    return n;
}

}  // namespace kite::test
