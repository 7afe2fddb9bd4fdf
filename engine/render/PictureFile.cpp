/*
 * Runs a codec between a file check and the premultiplying, so that a codec only turns bytes into
 * plain texels. A refused header, a short read or a codec's failure comes back in the result's
 * error.
 */
#include "engine/render/PictureFile.h"

#include <fstream>
#include <new>

#include "engine/assets/ImageInfo.h"

namespace kite {
namespace {

bool readFile(const std::string& path, PageBytes& bytes) {
    // Opened at its end, so that tellg gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in.gcount() == size;
}

}  // namespace

DecodedPicture decodePictureFileWith(PictureCodec codec, const std::string& path, int maxSide,
                                     TexelOrder order) {
    DecodedPicture out;
    out.order = order;
    if (!usableImageFileSize(path, maxSide, out.error)) return out;
    PageBytes bytes;
    if (!readFile(path, bytes)) {
        out.error = "unreadable";
        return out;
    }
    try {
        codec(bytes, out);
    } catch (const std::bad_alloc&) {
        out.error = "too large for the memory left";
    }
    if (!out.error.empty()) {
        // A codec can fail with some texels already written; none may go out beside an error.
        out.pixels.clear();
        return out;
    }
    out.opaque = premultiply(out.pixels);
    return out;
}

}  // namespace kite
