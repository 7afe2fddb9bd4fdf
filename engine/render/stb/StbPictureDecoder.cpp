// The picture decoder of a build without threads: stb_image on the calling thread.
#include "engine/render/PictureFile.h"
#include "engine/render/gles/PictureDecoder.h"
#include "engine/render/stb/StbImage.h"

namespace kite {

DecodedPicture decodePictureFile(const std::string& path, int maxSide, TexelOrder order) {
    return decodePictureFileWith(decodeWithStbImage, path, maxSide, order);
}

std::future<DecodedPicture> decodePictureFileAsync(std::string path, int maxSide, TexelOrder order) {
    std::promise<DecodedPicture> done;
    done.set_value(decodePictureFile(path, maxSide, order));
    return done.get_future();
}

}  // namespace kite
