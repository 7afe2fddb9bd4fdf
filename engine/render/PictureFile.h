#pragma once
#include <string>

#include "engine/render/DecodedPicture.h"

namespace kite {

// Fills out's pixels (unmultiplied, four bytes a texel in out.order), width and height from a whole
// file's bytes, or sets out.error.
using PictureCodec = void (*)(const PageBytes& bytes, DecodedPicture& out);

// What every picture decoder does around its codec: the header checked before the data (a few bytes
// claiming 65535 x 65535 would ask for 16 GB; a file cut short is refused, never filled with grey),
// the file read whole, memory running out reported as an error, the texels multiplied by their alpha.
DecodedPicture decodePictureFileWith(PictureCodec codec, const std::string& path, int maxSide,
                                     TexelOrder order);

}  // namespace kite
