#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace kite {

// Pixel size of a PNG (from its IHDR chunk) or a JPEG (from its first SOFn frame header), read
// without decoding the picture. nullopt for anything else, including truncated or corrupt headers.
std::optional<Size> imageSize(std::string_view bytes);
// The same for a file: reads only as far as the header, so large images cost a few small reads.
std::optional<Size> imageFileSize(const std::string& path);

}  // namespace kite
