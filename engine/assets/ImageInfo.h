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

// Whether the picture's data runs to its end: a PNG's chunks to IEND, a JPEG's markers to EOI.
// A decoder would fill what is cut off with grey and say nothing. Nothing is decoded.
bool imageComplete(std::string_view bytes);

// What a texture loader asks before any decoder sees the file: its size when it has a PNG or JPEG
// header, no side larger than maxSide and all its data; otherwise nullopt, with why saying what
// is wrong ("too large (24000x24000, at most 4096x4096)").
std::optional<Size> usableImageFileSize(const std::string& path, int maxSide, std::string& why);

}  // namespace kite
