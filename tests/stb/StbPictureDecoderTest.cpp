// The picture decoder of the build without threads, linked as the browser links it.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/render/gles/PictureDecoder.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

// Decoded at once on the calling thread: the future is ready when it is handed back, and holds what
// the synchronous call gives, premultiplied, refusals included.
TEST(StbPictureDecoder, DecodesOnTheCallersThreadIntoAReadyFuture) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("halves.png"), 4, 2, [](int x, int) {
        return x < 2 ? SDL_Color{200, 100, 50, 128} : SDL_Color{0, 128, 128, 255};
    }));
    std::future<DecodedPicture> later =
        decodePictureFileAsync(dir.file("halves.png"), 4096, TexelOrder::Bgra);
    ASSERT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const DecodedPicture got = later.get();
    ASSERT_TRUE(got.error.empty()) << got.error;
    EXPECT_EQ(got.width, 4);
    EXPECT_EQ(got.height, 2);
    EXPECT_FALSE(got.opaque);
    // Blue first and colour times alpha: (200, 100, 50) · 128 / 255 = (100, 50, 25).
    const std::vector<uint8_t> firstTwo = {25, 50, 100, 128, 25, 50, 100, 128};
    EXPECT_EQ(std::vector<uint8_t>(got.pixels.begin(), got.pixels.begin() + 8), firstTwo);
    EXPECT_TRUE(got.pixels == decodePictureFile(dir.file("halves.png"), 4096, TexelOrder::Bgra).pixels);

    std::future<DecodedPicture> refused = decodePictureFileAsync(dir.file("halves.png"), 2);
    ASSERT_EQ(refused.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_NE(refused.get().error.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace kite::test
