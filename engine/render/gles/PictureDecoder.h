#pragma once
#include <future>
#include <string>

#include "engine/render/DecodedPicture.h"

namespace kite {

// A PNG or JPEG file decoded for GL. Pictures with a side beyond maxSide, cut short or damaged give
// an error. The desktop and the phone decode with libpng and libjpeg, which keep no state between
// pictures, so any thread may decode; the browser links stb_image in their place.
DecodedPicture decodePictureFile(const std::string& path, int maxSide, TexelOrder order = TexelOrder::Rgba);

// The same, started now and collected later. With worker threads a screen's atlases decode side by
// side while the screen is built, and a future dropped before its decode ran lets the worker finish
// into nothing; without them the picture is decoded at once and the future is ready.
std::future<DecodedPicture> decodePictureFileAsync(std::string path, int maxSide,
                                                   TexelOrder order = TexelOrder::Rgba);

}  // namespace kite
