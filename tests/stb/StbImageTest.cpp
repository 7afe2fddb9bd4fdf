// stb_image against libpng and libjpeg: the browser's pictures must be the desktop's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/PictureFile.h"
#include "engine/render/gles/PictureDecoder.h"
#include "engine/render/stb/StbImage.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

DecodedPicture withStb(const std::string& path, int maxSide, TexelOrder order = TexelOrder::Rgba) {
    return decodePictureFileWith(decodeWithStbImage, path, maxSide, order);
}

std::vector<std::string> packPictures(const char* type) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(WYRMWING_CONTENT_ROOT "/hd"))
        if (entry.path().extension() == type) out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The largest difference of any byte, or -1 when the pictures differ in shape or one has none.
int largestDifference(const DecodedPicture& a, const DecodedPicture& b) {
    if (!a.error.empty() || !b.error.empty() || a.width != b.width || a.height != b.height ||
        a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return -1;
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return most;
}

// Every PNG of the pack decodes to the very texels libpng gives, in either order, with the same opacity.
TEST(StbImage, GivesLibpngsTexelsForEveryPngOfThePack) {
    const auto files = packPictures(".png");
    ASSERT_GT(files.size(), 10u);
    for (const std::string& file : files)
        for (const TexelOrder order : {TexelOrder::Rgba, TexelOrder::Bgra}) {
            const DecodedPicture want = decodePictureFile(file, 4096, order),
                                 got = withStb(file, 4096, order);
            EXPECT_EQ(largestDifference(got, want), 0) << file << ": " << got.error << want.error;
            EXPECT_EQ(got.opaque, want.opaque) << file;
            EXPECT_EQ(got.order, order);
        }
}

// JPEG decoders round their colour conversion and upsampling differently: today 3 of 255 at most.
TEST(StbImage, GivesLibjpegsTexelsNearlyForEveryJpegOfThePack) {
    const auto files = packPictures(".jpg");
    ASSERT_GT(files.size(), 2u);
    for (const std::string& file : files) {
        const DecodedPicture want = decodePictureFile(file, 4096), got = withStb(file, 4096);
        const int difference = largestDifference(got, want);
        EXPECT_GE(difference, 0) << file << ": " << got.error << want.error;
        EXPECT_LE(difference, 4) << file;
        EXPECT_TRUE(got.opaque) << file;
    }
}

// A PNG whose picture data fails its check, one cut short, one too wide, none at all, and bytes that
// are no picture: each is an error, never pixels, as libpng's decoder says.
TEST(StbImage, RefusesWhatLibpngRefuses) {
    TempDir dir;
    const auto colour = [](int x, int) { return SDL_Color{static_cast<Uint8>(x * 9), 100, 50, 200}; };
    ASSERT_TRUE(writePng(dir.file("damaged.png"), 16, 16, colour));
    ASSERT_TRUE(writePng(dir.file("short.png"), 16, 16, colour));
    ASSERT_TRUE(writePng(dir.file("wide.png"), 300, 2, colour));
    {
        std::fstream f(dir.file("damaged.png"), std::ios::in | std::ios::out | std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        const size_t idat = bytes.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        f.clear();
        f.seekp(static_cast<std::streamoff>(idat + 6));
        f.put(static_cast<char>(bytes[idat + 6] ^ 0x5A));
    }
    std::filesystem::resize_file(dir.file("short.png"),
                                 std::filesystem::file_size(dir.file("short.png")) - 20);
    std::ofstream(dir.file("noise.png")) << "\x89PNG but nothing after";

    struct Refusal {
        const char* file;
        int maxSide;
        const char* why;
    };
    constexpr Refusal kRefusals[] = {
        {"damaged.png", 4096, "IDAT"},       {"short.png", 4096, ""}, {"wide.png", 256, "too large"},
        {"absent.png", 4096, "undecodable"}, {"noise.png", 4096, ""},
    };
    for (const Refusal& r : kRefusals) {
        const DecodedPicture libpng = decodePictureFile(dir.file(r.file), r.maxSide);
        const DecodedPicture stb = withStb(dir.file(r.file), r.maxSide);
        EXPECT_FALSE(libpng.error.empty()) << r.file;
        EXPECT_NE(stb.error.find(r.why), std::string::npos) << r.file << ": " << stb.error;
        EXPECT_FALSE(stb.error.empty()) << r.file;
        EXPECT_TRUE(stb.pixels.empty()) << r.file;
    }
}

}  // namespace
}  // namespace kite::test
