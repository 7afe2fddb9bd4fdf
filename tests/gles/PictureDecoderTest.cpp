// Picture files decoded for GL off the main thread, and what the GL backend does with pixels that
// arrive after the texture was loaded: damaged, unloaded, reloaded or outlived by the renderer.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/gles/PictureDecoder.h"
#include "engine/render/sdl/SdlHandles.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "tests/gles/Backends.h"
#include "tests/sdl/SdlTestSupport.h"
#include "tests/support/Harness.h"

namespace kite::test {
namespace {

using testkit::LogCapture;

// Two columns: a half-clear orange on the left, opaque teal on the right.
SDL_Color halves(int x, int) {
    // Only x 0 and 1 are orange: a picture 4 wide splits evenly, while one 512 wide is teal from x
    // 2 on.
    return x < 2 ? SDL_Color{200, 100, 50, 128} : SDL_Color{0, 128, 128, 255};
}

bool writeJpeg(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    // One flat colour keeps the loss from JPEG coding small, so the tests can compare pixels
    // within 3 of these values.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 160, 220));
    const bool ok = IMG_SaveJPG(s, path.c_str(), 95) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A PNG whose chunks all run to IEND but whose picture data fails its check: nothing that reads
// only the chunk lengths can tell.
bool damagePixelData(const std::string& path) {
    // Opened for both reading and writing, the file keeps its contents and a single byte can be
    // changed in place.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    const size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos) return false;
    f.clear();
    // The chunk name takes four bytes and the zlib header two, so idat + 6 is the first byte of
    // the compressed stream. The length before the name and the checksum after the data stay as
    // written, which is why the chunks still line up but the checksum no longer fits.
    f.seekp(static_cast<std::streamoff>(idat + 6));
    f.put(static_cast<char>(bytes[idat + 6] ^ 0x5A));
    return f.good();
}

// No error, and the size and opacity given, with four bytes a pixel.
::testing::AssertionResult decodedAs(const DecodedPicture& p, int width, int height, bool opaque) {
    // The error is looked at first, so a failed decode reports its own reason instead of a size
    // mismatch.
    if (!p.error.empty()) return ::testing::AssertionFailure() << "error: " << p.error;
    // The rows must be packed without padding: 4 by 2 pixels need exactly 4 · 2 · 4 = 32 bytes.
    if (p.width != width || p.height != height || p.opaque != opaque ||
        p.pixels.size() != static_cast<size_t>(width) * height * 4)
        return ::testing::AssertionFailure()
               << p.width << " x " << p.height << (p.opaque ? ", opaque, " : ", ") << p.pixels.size()
               << " bytes";
    return ::testing::AssertionSuccess();
}

TEST(PictureDecoder, GivesGlReadyPixelsOrSaysWhyNot) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("halves.png"), 4, 2, halves));
    ASSERT_TRUE(writePng(dir.file("opaque.png"), 3, 3, [](int, int) { return SDL_Color{9, 8, 7, 255}; }));
    ASSERT_TRUE(writeJpeg(dir.file("sky.jpg"), 24, 16));
    ASSERT_TRUE(writePng(dir.file("damaged.png"), 16, 16, halves));
    ASSERT_TRUE(damagePixelData(dir.file("damaged.png")));
    // Sound in itself, this one is refused below only because its 300 columns exceed a limit of
    // 256.
    ASSERT_TRUE(writePng(dir.file("wide.png"), 300, 2, halves));

    const DecodedPicture partly = decodePictureFile(dir.file("halves.png"), 4096);
    // This has to be an ASSERT: the row comparison below reads 16 bytes, which a shorter buffer
    // would not have.
    ASSERT_TRUE(decodedAs(partly, 4, 2, false));
    // Colour times alpha, rounded: 200 · 128 / 255 = 100.4, 100 · 128 / 255 = 50.2, 50 · 128 / 255 = 25.1.
    const std::vector<uint8_t> firstRow = {100, 50,  25,  128, 100, 50,  25,  128,
                                           0,   128, 128, 255, 0,   128, 128, 255};
    EXPECT_EQ(std::vector<uint8_t>(partly.pixels.begin(), partly.pixels.begin() + 16), firstRow);

    const DecodedPicture opaque = decodePictureFile(dir.file("opaque.png"), 4096);
    EXPECT_TRUE(opaque.opaque);
    ASSERT_EQ(opaque.pixels.size(), 3u * 3 * 4);
    // Full alpha must leave the colour as it was: 9 · 255 / 255 = 9.
    for (size_t i = 0; i < opaque.pixels.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(opaque.pixels.begin() + i, opaque.pixels.begin() + i + 4),
                  (std::vector<uint8_t>{9, 8, 7, 255}));

    const DecodedPicture sky = decodePictureFile(dir.file("sky.jpg"), 4096);
    ASSERT_TRUE(decodedAs(sky, 24, 16, true));
    // Pixel 100 of a picture 24 wide is row 4, column 4 (4 · 24 + 4), well inside the buffer of
    // 384 pixels.
    EXPECT_NEAR(sky.pixels[4 * 100 + 0], 40, 3);
    EXPECT_NEAR(sky.pixels[4 * 100 + 1], 160, 3);
    EXPECT_NEAR(sky.pixels[4 * 100 + 2], 220, 3);

    // A file, the longest side allowed for it and a piece of the error text it must give.
    struct Refusal {
        const char* file;
        int maxSide;
        const char* why;
    };
    constexpr Refusal kRefusals[] = {
        {"damaged.png", 4096, "IDAT"},
        {"wide.png", 256, "too large"},
        {"absent.png", 4096, "undecodable"},
    };
    for (const Refusal& r : kRefusals) {
        const DecodedPicture bad = decodePictureFile(dir.file(r.file), r.maxSide);
        EXPECT_NE(bad.error.find(r.why), std::string::npos) << r.file << ": " << bad.error;
        // A decode that stops part way must not hand back the rows it had finished.
        EXPECT_TRUE(bad.pixels.empty()) << r.file;
    }
}

// Blue first, each reader gives the same texels with red and blue traded: PNG, JPEG and a surface.
TEST(PictureDecoder, GivesBlueFirstTexelsWhenAsked) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("halves.png"), 4, 2, halves));
    ASSERT_TRUE(writeJpeg(dir.file("sky.jpg"), 24, 16));
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const SDL_Color c = halves(x, y);
            // The pitch counts bytes, so it is divided by 4 to step in 32-bit pixels; going by the
            // pitch and not the width stays right if rows are padded.
            static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
                SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    // The first of each pair leaves the order out, which also pins down red first as the default.
    const std::pair<DecodedPicture, DecodedPicture> pairs[] = {
        {decodePictureFile(dir.file("halves.png"), 4096),
         decodePictureFile(dir.file("halves.png"), 4096, TexelOrder::Bgra)},
        {decodePictureFile(dir.file("sky.jpg"), 4096),
         decodePictureFile(dir.file("sky.jpg"), 4096, TexelOrder::Bgra)},
        {packSurface(surface.get()), packSurface(surface.get(), TexelOrder::Bgra)},
    };
    for (const auto& [redFirst, blueFirst] : pairs) {
        ASSERT_TRUE(redFirst.error.empty() && blueFirst.error.empty()) << redFirst.error << blueFirst.error;
        EXPECT_EQ(redFirst.order, TexelOrder::Rgba);
        EXPECT_EQ(blueFirst.order, TexelOrder::Bgra);
        EXPECT_EQ(blueFirst.opaque, redFirst.opaque);
        ASSERT_EQ(blueFirst.pixels.size(), redFirst.pixels.size());
        PageBytes traded = redFirst.pixels;
        // Bytes 0 and 2 of each pixel trade places while green and alpha stay: 100, 50, 25, 128
        // becomes 25, 50, 100, 128. The comparison after it is exact, for the JPEG too, since both
        // decodes start from the same file.
        for (size_t i = 0; i < traded.size(); i += 4) std::swap(traded[i], traded[i + 2]);
        EXPECT_TRUE(blueFirst.pixels == traded);
    }
}

// Pictures go to llvmpipe blue first, the order its fast path reads; red first, as on a driver
// without blue-first textures, they must show the same colours, on either output.
struct Shown {
    // One sampled pixel for each mix of picture half and tint, read back from the screenshot.
    Rgb8 seeThrough, opaque, tintedSeeThrough, tintedOpaque, halfTintedOpaque;
};

TEST(TexelOrder, EitherOrderShowsTheSameColoursOnEitherOutput) {
    TempDir dir;
    ASSERT_TRUE(writePng(dir.file("halves.png"), 4, 1, halves));
    for (const bool ownFrame : {true, false}) {
        for (const bool blueFirst : {true, false}) {
            const std::string what = std::string(ownFrame ? "own frame" : "surface") +
                                     (blueFirst ? ", blue first" : ", red first");
            std::string why;
            // Passing false for the last argument keeps the renderer on red first even where the
            // driver would take blue first, so both upload paths run on one driver.
            auto backend = GlesBackend::create(ownFrame, 1067, 640, why, blueFirst);
            ASSERT_NE(backend, nullptr) << why;
            GlesRenderer& r = backend->renderer();
            EXPECT_EQ(r.texelOrder(), blueFirst ? TexelOrder::Bgra : TexelOrder::Rgba)
                << what << ": llvmpipe takes blue-first textures";
            auto picture = fileTexture("halves.png", dir.file("halves.png"), {4, 1});
            ASSERT_TRUE(r.loadTexture(*picture));

            r.beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
            // The opaque red behind everything makes a wrong alpha visible: whatever a quad lets
            // through adds to the red channel.
            drawQuad(r, nullptr, {0, 0, 1067, 640}, {255, 0, 0, 255});
            // Four texels stretched over 400 points give 100 points each, so the colours meet at x
            // 200. The samples at x 100 and 300 lie between two texels of the same colour, and
            // filtering cannot mix orange with teal there.
            drawQuad(r, picture.get(), {0, 0, 400, 100});
            drawQuad(r, picture.get(), {0, 200, 400, 100}, {128, 128, 128, 255});
            drawQuad(r, picture.get(), {0, 400, 400, 100}, {128, 128, 128, 128});
            r.endFrame();
            ASSERT_TRUE(r.saveScreenshot(dir.file("shot.png")));
            EXPECT_EQ(backend->glErrors(), "") << what;
            const Picture shot(dir.file("shot.png"));
            const Shown s{shot.at(100, rowOf(50)), shot.at(300, rowOf(50)), shot.at(100, rowOf(250)),
                          shot.at(300, rowOf(250)), shot.at(300, rowOf(450))};

            // Colour times alpha, then over the red: orange at half is (100, 50, 25) plus half the red.
            struct Expected {
                const char* where;
                Rgb8 got, want;
            };
            // Tinted grey, the orange's red falls from 100 to 50, and 127 of the background comes
            // through: 177. The half-clear tint takes the teal's 128 to 64 for its colour and to
            // 32 for its alpha, again over 127 of red.
            const Expected cases[] = {
                {"the half-clear orange", s.seeThrough, {227, 50, 25}},
                {"the opaque teal", s.opaque, {0, 128, 128}},
                {"the half-clear orange, tinted grey", s.tintedSeeThrough, {177, 25, 13}},
                {"the opaque teal, tinted grey", s.tintedOpaque, {0, 64, 64}},
                {"the opaque teal, tinted half-clear grey", s.halfTintedOpaque, {127, 32, 32}},
            };
            for (const Expected& c : cases) EXPECT_TRUE(near(c.got, c.want, 2)) << what << ": " << c.where;
        }
    }
}

// Runs each test on both GL ES outputs, with a new backend and directory every time. The tests
// load a texture and then disturb it before the first draw, when its pixels may still be on their
// way.
class LateDecode : public ::testing::TestWithParam<BackendKind> {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `backend`
    // without a null check.
    void SetUp() override {
        std::string why;
        backend = GlesBackend::create(GetParam() == BackendKind::GlesTexture, 1067, 640, why);
        ASSERT_NE(backend, nullptr) << why;
        ASSERT_TRUE(writePng(dir.file("teal.png"), 8, 8, [](int, int) {
            return SDL_Color{0, 128, 128, 255};
        }));
    }
    // One frame with the texture over the left quarter; the pixel at its middle.
    Rgb8 drawn(const Texture* texture) {
        GlesRenderer& r = backend->renderer();
        r.beginFrame({1067, 640}, {0, 0, 1067, 640}, {1067, 640});
        drawQuad(r, texture, {0, 0, 266, 640});
        r.endFrame();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a colour.
        EXPECT_TRUE(r.saveScreenshot(dir.file("shot.png")));
        return Picture(dir.file("shot.png")).at(133, 320);
    }

    // Members are destroyed in reverse order, so the backend goes before the directory whose files
    // it may still be decoding.
    TempDir dir;
    std::unique_ptr<GlesBackend> backend;
};

TEST_P(LateDecode, DamagedPixelsAreNamedOnceWhenFirstDrawnAndDrawNothing) {
    ASSERT_TRUE(writePng(dir.file("damaged.png"), 8, 8, halves));
    ASSERT_TRUE(damagePixelData(dir.file("damaged.png")));
    auto damaged = fileTexture("damaged.png", dir.file("damaged.png"), {8, 8});
    LogCapture log;
    // Loading succeeds although the data is bad: the damage only comes out once the pixels are
    // decoded, so the log is counted after the draw.
    ASSERT_TRUE(backend->renderer().loadTexture(*damaged)) << "the header is sound";
    const Rgb8 first = drawn(damaged.get());
    // A sound file would show teal here, as x 133 of 266 falls on texel column 4 of 8. Channels
    // are never negative, so a sum of 0 means all three are 0.
    EXPECT_EQ(first.r + first.g + first.b, 0);
    EXPECT_EQ(log.count("damaged.png"), 1u);
    drawn(damaged.get());
    EXPECT_EQ(log.count("damaged.png"), 1u) << "named again on the next frame";
    EXPECT_EQ(backend->glErrors(), "");
}

// What may happen to a texture between its load and its first draw.
enum class Meanwhile { Nothing, LoadedAgain, TexturesReloaded, ContextLost, UnloadedAndLoaded };

// Whatever comes between load and draw, the first frame must already show the picture, not a blank
// that fills in later.
TEST_P(LateDecode, PixelsOnTheirWayAreDrawnWhateverHappensBeforeTheFirstFrame) {
    for (Meanwhile m : {Meanwhile::Nothing, Meanwhile::LoadedAgain, Meanwhile::TexturesReloaded,
                        Meanwhile::ContextLost, Meanwhile::UnloadedAndLoaded}) {
        // The trace prints the case as its number in the enum, so a failure under 3 is
        // ContextLost.
        SCOPED_TRACE(static_cast<int>(m));
        GlesRenderer& r = backend->renderer();
        // A new texture each round, so no case can pass on pixels an earlier one left behind.
        auto teal = fileTexture("teal.png", dir.file("teal.png"), {8, 8});
        ASSERT_TRUE(r.loadTexture(*teal));
        switch (m) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::LoadedAgain:
                ASSERT_TRUE(r.loadTexture(*teal));
                break;
            case Meanwhile::TexturesReloaded:
                r.reloadAllTextures();
                break;
            case Meanwhile::ContextLost:
                // This replaces the context and then reloads the textures, where the case above
                // reloads them within the same context.
                backend->loseContext();
                break;
            case Meanwhile::UnloadedAndLoaded:
                r.unloadTexture(*teal);
                ASSERT_TRUE(r.loadTexture(*teal));
                break;
        }
        const Rgb8 p = drawn(teal.get());
        // Opaque and untinted, the teal goes through no rounding, so the values are compared
        // exactly.
        EXPECT_EQ(p.r, 0);
        EXPECT_EQ(p.g, 128);
        EXPECT_EQ(p.b, 128);
        EXPECT_EQ(backend->glErrors(), "");
        r.unloadTexture(*teal);
    }
}

// Textures unloaded, and a renderer dropped, while their pixels are still being decoded: the
// workers finish into nothing (the sanitizer builds watch for a use after free).
TEST_P(LateDecode, ARendererOrTextureGoneBeforeTheFirstDrawLeavesItsDecodesHarmless) {
    std::vector<RefPtr<Texture>> textures;
    // Each picture is 1 MiB once decoded, and nothing is drawn between the loads, so some decodes
    // are likely to be unfinished when the unloading starts.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "big" + std::to_string(i) + ".png";
        ASSERT_TRUE(writePng(dir.file(name), 512, 512, halves));
        textures.push_back(fileTexture(name, dir.file(name), {512, 512}));
        ASSERT_TRUE(backend->renderer().loadTexture(*textures.back()));
    }
    backend->renderer().unloadTexture(*textures[0]);
    EXPECT_EQ(textures[0]->backendId, 0u);
    // Only the unloaded texture leaves the table: 8 − 1 = 7.
    EXPECT_EQ(backend->renderer().textureCount(), 7u);
    // The test still holds all the textures, so they outlive the renderer. It must set their ids
    // back to 0 as it goes, or they would keep ids from a table that no longer exists.
    backend.reset();
    for (const auto& t : textures) EXPECT_EQ(t->backendId, 0u);
}

// The suffix comes from nameOf, whose "gles" and "gles_pbuffer" keep to the letters and
// underscores that test names may have.
INSTANTIATE_TEST_SUITE_P(Outputs, LateDecode,
                         ::testing::Values(BackendKind::GlesTexture, BackendKind::GlesPbuffer),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace kite::test
