/*
 * Undoes the sRGB curve to weigh colours by linear light; contrast ignores alpha, so over has to
 * flatten a see-through colour first.
 */
#include "tools/contentgen/Contrast.h"

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

double linear(float channel) {
    double c = std::clamp(channel, 0.f, 1.f);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(Rgbaf c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgbaf a, Rgbaf b) {
    double la = luminance(a), lb = luminance(b);
    // Adding 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgbaf over(Rgbaf top, Rgbaf below) {
    return withAlpha(mix(below, top, top.a), 1);
}

}  // namespace contentgen
