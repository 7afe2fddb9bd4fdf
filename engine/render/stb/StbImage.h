#pragma once
#include "engine/render/DecodedPicture.h"

namespace kite {

// A PNG or JPEG file's bytes decoded through stb_image: a PictureCodec.
void decodeWithStbImage(const PageBytes& bytes, DecodedPicture& out);

}  // namespace kite
