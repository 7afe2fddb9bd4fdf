#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/sdl/SdlRenderer.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

SDL_Color stripes(int x, int) {
    return x % 2 ? SDL_Color{200, 40, 40, 255} : SDL_Color{40, 40, 200, 255};
}

// The renderer checks the file itself, not the size its texture was made with: the file may have
// changed since (a reload after a lost context), and the decoder must not see what it cannot hold
// or fill a cut-off JPEG with grey.
TEST(SdlPictureCheck, TheDecoderSeesOnlyWholePicturesItCanHold) {
    TempDir dir;
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_TRUE(renderer);
    ASSERT_GT(renderer->maxTextureSize(), 0);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(surface);
    for (int x = 0; x < 64; ++x) {
        SDL_Rect column{x, 0, 1, 64};
        const SDL_Color c = stripes(x, 0);
        SDL_FillRect(surface, &column, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
    const std::string whole = dir.file("whole.jpg");
    ASSERT_EQ(IMG_SaveJPG(surface, whole.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    const std::string jpeg = readAll(whole);
    writeAll(dir.file("cut.jpg"), jpeg.substr(0, jpeg.size() * 2 / 3));
    const int tooWide = renderer->maxTextureSize() + 1;
    ASSERT_TRUE(writePng(dir.file("wide.png"), tooWide, 2, stripes));

    struct Case {
        const char* file;
        const char* mustName;  // nullptr: it loads
    } cases[] = {
        {"whole.jpg", nullptr},
        {"cut.jpg", "truncated"},
        {"wide.png", "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Made when the file was a small, whole picture.
        RefPtr<Texture> texture = fileTexture(c.file, dir.file(c.file), {64, 64});
        LogCapture log;
        const bool loaded = renderer->loadTexture(*texture);
        if (!c.mustName) {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(log.lines().empty());
            renderer->unloadTexture(*texture);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(renderer->textureCount(), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(dir.file(c.file)), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.mustName), std::string::npos) << log.lines()[0];
    }
}

}  // namespace
}  // namespace kite::test
