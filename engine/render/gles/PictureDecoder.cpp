/*
 * Turns the bytes of a PNG or JPEG picture into rows of four-byte texels, in the channel order the
 * caller asks for. The first bytes choose the decoder, and both decoders report failure as a
 * message in the result with its pixels emptied. The asynchronous entry wraps the blocking one in
 * a task, so both give the same result, the one directly and the other through a future.
 */
#include "engine/render/gles/PictureDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/render/PictureFile.h"
#include "engine/render/gles/DecodeWorkers.h"

namespace kite {
namespace {

void decodePng(const PageBytes& bytes, DecodedPicture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        out.error = image.message;
        return;
    }
    // The simplified libpng API converts palette, grey and 16-bit files to this format itself, so
    // the size computed next must follow this choice.
    image.format = out.order == TexelOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        out.pixels.clear();
        out.error = image.message;
        png_image_free(&image);
        return;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
}

// The manager must stay first: libjpeg hands back a pointer to it, which onJpegError casts to the
// whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns; its default would end the process.
[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// No object with a destructor is made between setjmp and a longjmp: the jump skips none.
void decodeJpeg(const PageBytes& bytes, DecodedPicture& out) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.pixels.clear();
        out.error = errors.message;
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = out.order == TexelOrder::Bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
    // An exception skips the setjmp branch, so the decompressor is released here before passing it
    // on.
    try {
        out.pixels.resize(rowBytes * info.output_height);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    while (info.output_scanline < info.output_height) {
        // With a width of 100, rowBytes is 400 and scanline 3 starts at byte 1200.
        JSAMPROW row = out.pixels.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
}

void decodePngOrJpeg(const PageBytes& bytes, DecodedPicture& out) {
    static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        decodePng(bytes, out);
    else
        decodeJpeg(bytes, out);
}

}  // namespace

DecodedPicture decodePictureFile(const std::string& path, int maxSide, TexelOrder order) {
    return decodePictureFileWith(decodePngOrJpeg, path, maxSide, order);
}

std::future<DecodedPicture> decodePictureFileAsync(std::string path, int maxSide, TexelOrder order) {
    auto task = std::make_shared<std::packaged_task<DecodedPicture()>>(
        [path = std::move(path), maxSide, order] { return decodePictureFile(path, maxSide, order); });
    std::future<DecodedPicture> result = task->get_future();
    // When the post is refused the task runs on the calling thread, so the future still gets its
    // result; an exception thrown by the decoding reaches whoever calls get().
    if (!DecodeWorkers::shared().post([task] { (*task)(); })) (*task)();
    return result;
}

}  // namespace kite
