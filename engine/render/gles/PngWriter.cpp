#include "engine/render/gles/PngWriter.h"

#include <cerrno>
#include <cstring>

// Our own copy of the writer, private to this file: every host writes its screenshots through it,
// the browser's too, where there is no shared stb library to link.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace kite {

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb, std::string& why) {
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, 3, rgb, width * 3)) return true;
    why = errno ? std::strerror(errno) : "the PNG could not be encoded";
    return false;
}

}  // namespace kite
