#include "engine/render/stb/StbImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

// Our own copy of the decoder, private to this file, and only the two formats a content pack holds.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb_image.h>

namespace kite {
namespace {

uint32_t crc32(const uint8_t* data, size_t size) {
    static const auto kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool isPng(const PageBytes& bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// stb_image reads no checksum, so a flipped bit in a PNG's picture data would decode into wrong
// pixels; libpng refuses a critical chunk whose CRC fails, and so do we. The chunks are known to
// run to IEND (the header check saw to that).
bool pngChunksIntact(const PageBytes& bytes, std::string& why) {
    constexpr size_t kSignature = 8;
    for (size_t at = kSignature; at + 12 <= bytes.size();) {
        const uint32_t length = bigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) break;
        const uint8_t* type = &bytes[at + 4];
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32(type, length + 4) != bigEndian(type + 4 + length)) {
            why = std::string(reinterpret_cast<const char*>(type), 4) + ": CRC error";
            return false;
        }
        at += 12 + length;
    }
    return true;
}

}  // namespace

void decodeWithStbImage(const PageBytes& bytes, DecodedPicture& out) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        out.error = "too large for the memory left";
        return;
    }
    if (isPng(bytes) && !pngChunksIntact(bytes, out.error)) return;
    int w = 0, h = 0, channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!rgba) {
        out.error = stbi_failure_reason();
        return;
    }
    const size_t count = static_cast<size_t>(w) * h;
    out.pixels.resize(count * 4);
    const bool blueFirst = out.order == TexelOrder::Bgra;
    for (size_t i = 0; i < count * 4; i += 4) {
        out.pixels[i] = rgba.get()[i + (blueFirst ? 2 : 0)];
        out.pixels[i + 1] = rgba.get()[i + 1];
        out.pixels[i + 2] = rgba.get()[i + (blueFirst ? 0 : 2)];
        out.pixels[i + 3] = rgba.get()[i + 3];
    }
    out.width = w;
    out.height = h;
}

}  // namespace kite
