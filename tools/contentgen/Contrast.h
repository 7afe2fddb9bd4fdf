#pragma once
#include "tools/contentgen/Canvas.h"

namespace contentgen {

// Relative luminance of an opaque sRGB colour (0 black to 1 white), ignoring alpha.
double luminance(Rgbaf c);
// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrast(Rgbaf a, Rgbaf b);
// A colour with alpha laid over an opaque one.
Rgbaf over(Rgbaf top, Rgbaf below);

}  // namespace contentgen
