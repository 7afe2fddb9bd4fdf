#include "engine/assets/ImageInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kite {
namespace {

// Sequential byte sources the header readers run on: a buffer, or a file read in small pieces.
class MemoryReader {
  public:
    explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
    bool read(uint8_t* out, size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool skip(size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

class FileReader {
  public:
    explicit FileReader(std::FILE* f) : f_(f) {}
    bool read(uint8_t* out, size_t n) { return std::fread(out, 1, n, f_) == n; }
    // Seeking past the end succeeds; the next read then fails, which is all the readers need.
    bool skip(size_t n) { return std::fseek(f_, static_cast<long>(n), SEEK_CUR) == 0; }

  private:
    std::FILE* f_;
};

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The IHDR chunk must come first: length 13, then width, height, bit depth and colour type.
template <class Reader>
std::optional<Size> pngSize(Reader& in) {
    uint8_t h[8 + 8 + 13];
    if (!in.read(h, sizeof h) || std::memcmp(h, kPngSignature, 8) != 0) return std::nullopt;
    if (be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
    uint32_t width = be32(h + 16), height = be32(h + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    uint8_t depth = h[24], colour = h[25];
    bool depthFits = false;
    switch (colour) {
        case 0:
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 3:
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 2:
        case 4:
        case 6:
            depthFits = depth == 8 || depth == 16;
            break;
        default:
            break;
    }
    if (!depthFits) return std::nullopt;
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

// Start-of-frame markers: C0–CF except DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments after SOI until the first frame header. Like libjpeg, stray bytes
// between segments and runs of 0xFF fill bytes are skipped. Every step consumes at least one byte,
// so the walk ends with the data.
template <class Reader>
std::optional<Size> jpegSize(Reader& in) {
    uint8_t b[2];
    if (!in.read(b, 2) || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    for (;;) {
        uint8_t marker = 0;
        do {
            if (!in.read(&marker, 1)) return std::nullopt;
        } while (marker != 0xFF);
        do {
            if (!in.read(&marker, 1)) return std::nullopt;
        } while (marker == 0xFF);
        if (marker == 0x00) continue;                                        // stuffed byte, not a marker
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image ended or scan began first
        if (!in.read(b, 2)) return std::nullopt;
        uint16_t length = be16(b);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            uint8_t f[6];  // precision, height, width, component count
            if (length < 2 + sizeof f || !in.read(f, sizeof f)) return std::nullopt;
            uint16_t height = be16(f + 1), width = be16(f + 3);
            // A zero height means the size comes later in a DNL marker, which nothing we ship uses.
            if (width == 0 || height == 0 || f[5] == 0) return std::nullopt;
            return Size{static_cast<float>(width), static_cast<float>(height)};
        }
        if (!in.skip(length - 2u)) return std::nullopt;
    }
}

// Chunk after chunk (length, type, data, CRC) until IEND; the CRCs are the decoder's business.
template <class Reader>
bool pngComplete(Reader& in) {
    uint8_t h[8];
    if (!in.read(h, sizeof h) || std::memcmp(h, kPngSignature, 8) != 0) return false;
    for (;;) {
        if (!in.read(h, sizeof h)) return false;
        const uint32_t length = be32(h);
        if (length > 0x7FFFFFFF) return false;
        if (std::memcmp(h + 4, "IEND", 4) == 0) return true;
        if (!in.skip(length + 4u)) return false;
    }
}

// Segments are skipped by their length; scan data runs until a marker that is neither a stuffed
// 0xFF00 nor a restart, which is how further scans and tables of a progressive JPEG are found.
template <class Reader>
bool jpegComplete(Reader& in) {
    uint8_t b[2];
    if (!in.read(b, 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
    for (;;) {
        uint8_t marker = 0;
        if (!in.read(&marker, 1)) return false;
        if (marker != 0xFF) continue;
        do {
            if (!in.read(&marker, 1)) return false;
        } while (marker == 0xFF);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9) return true;
        if (!in.read(b, 2)) return false;
        const uint16_t length = be16(b);
        if (length < 2 || !in.skip(length - 2u)) return false;
    }
}

template <class Reader, class Rewind>
bool completeOf(Reader& in, Rewind rewind) {
    if (pngComplete(in)) return true;
    if (!rewind()) return false;
    return jpegComplete(in);
}

template <class Reader, class Rewind>
std::optional<Size> sizeOf(Reader& in, Rewind rewind) {
    if (auto s = pngSize(in)) return s;
    if (!rewind()) return std::nullopt;
    return jpegSize(in);
}

}  // namespace

std::optional<Size> imageSize(std::string_view bytes) {
    MemoryReader in(bytes);
    return sizeOf(in, [&] {
        in = MemoryReader(bytes);
        return true;
    });
}

std::optional<Size> imageFileSize(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    FileReader in(f.get());
    return sizeOf(in, [&] { return std::fseek(f.get(), 0, SEEK_SET) == 0; });
}

bool imageComplete(std::string_view bytes) {
    MemoryReader in(bytes);
    return completeOf(in, [&] {
        in = MemoryReader(bytes);
        return true;
    });
}

std::optional<Size> usableImageFileSize(const std::string& path, int maxSide, std::string& why) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    auto rewind = [&] { return std::fseek(f.get(), 0, SEEK_SET) == 0; };
    FileReader in(f.get());
    std::optional<Size> size = f ? sizeOf(in, rewind) : std::nullopt;
    if (!size) {
        why = "undecodable (no PNG or JPEG header)";
        return std::nullopt;
    }
    // Checked before the data: a few bytes claiming 65535 x 65535 would ask a decoder for 16 GB.
    if (size->width > maxSide || size->height > maxSide) {
        char text[96];
        std::snprintf(text, sizeof text, "too large (%gx%g, at most %dx%d)", size->width, size->height,
                      maxSide, maxSide);
        why = text;
        return std::nullopt;
    }
    if (!rewind() || !completeOf(in, rewind)) {
        why = "truncated (its data ends before the picture does)";
        return std::nullopt;
    }
    return size;
}

}  // namespace kite
