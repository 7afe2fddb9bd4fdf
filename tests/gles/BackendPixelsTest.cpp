// The pixel cases every drawing backend must pass, run on SDL's software rasteriser and on GL ES 2
// (drawn into its own frame texture, and straight into the surface as the Java side has it).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <tuple>

#include "engine/base/RefCounted.h"
#include "engine/scene/Sprite.h"
#include "tests/gles/Backends.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

constexpr Size kDesign{1067, 640};
constexpr BackendKind kBackends[] = {BackendKind::Sdl, BackendKind::GlesTexture, BackendKind::GlesPbuffer};

// An 8 × 8 picture in quadrants: red top left, green top right, blue bottom left, and white at
// half alpha bottom right.
SDL_Color quadrantColour(int x, int y) {
    if (y < 4) return x < 4 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 255, 0, 255};
    return x < 4 ? SDL_Color{0, 0, 255, 255} : SDL_Color{255, 255, 255, 128};
}

// The letterbox exactly as the director computes it.
Rect letterbox(Size output) {
    const float scale = std::min(output.width / kDesign.width, output.height / kDesign.height);
    const float w = kDesign.width * scale, h = kDesign.height * scale;
    return {(output.width - w) / 2, (output.height - h) / 2, w, h};
}

class PixelFixture {
  public:
    void open(BackendKind kind, int width = 1067, int height = 640) {
        ASSERT_TRUE(writePng(dir.file("quadrants.png"), 8, 8, quadrantColour));
        ASSERT_TRUE(writePng(dir.file("white.png"), 2, 2, [](int, int) {
            return SDL_Color{255, 255, 255, 255};
        }));
        ASSERT_TRUE(writePng(dir.file("halfwhite.png"), 2, 2, [](int, int) {
            return SDL_Color{255, 255, 255, 128};
        }));
        std::string why;
        backend = makeBackend(kind, width, height, why);
        // Never a skip: a machine without EGL must not pass for one that draws.
        ASSERT_NE(backend, nullptr) << nameOf(kind) << ": " << why;
    }
    Renderer& r() { return backend->renderer(); }

    RefPtr<Texture> load(const std::string& name) {
        auto t = fileTexture(name, dir.file(name), {8, 8});
        EXPECT_TRUE(r().loadTexture(*t)) << name;
        return t;
    }

    // One frame; returns its screenshot. No GL error may come of it.
    template <class F>
    Picture frame(F draw, Size output = kDesign) {
        r().beginFrame(output, letterbox(output), kDesign);
        draw();
        r().endFrame();
        const std::string shot = dir.file("shot.png");
        EXPECT_TRUE(r().saveScreenshot(shot));
        EXPECT_EQ(backend->glErrors(), "");
        return Picture(shot);
    }

    TempDir dir;
    std::unique_ptr<Backend> backend;
};

class BackendPixels : public ::testing::TestWithParam<BackendKind>, public PixelFixture {
  protected:
    void SetUp() override { open(GetParam()); }
};

std::string backendName(const ::testing::TestParamInfo<BackendKind>& info) {
    return nameOf(info.param);
}

TEST_P(BackendPixels, DrawsATextureUprightAtItsDesignPosition) {
    auto tex = load("quadrants.png");
    const Picture shot = frame([&] { drawQuad(r(), tex.get(), {100, 100, 80, 80}); });
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 1067);
    EXPECT_EQ(shot.height(), 640);
    EXPECT_TRUE(near(shot.at(120, rowOf(160)), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(160, rowOf(160)), {0, 255, 0}));
    EXPECT_TRUE(near(shot.at(120, rowOf(120)), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(160, rowOf(120)), {128, 128, 128})) << "straight alpha over black";
    // The quad's own edge pixels are in, their neighbours out.
    EXPECT_TRUE(near(shot.at(100, rowOf(101)), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(179, rowOf(179) - 1), {0, 255, 0}));
    EXPECT_TRUE(near(shot.at(99, rowOf(140)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(180, rowOf(140)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(140, rowOf(99) - 1), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(140, rowOf(180) - 1), {0, 0, 0}, 0));
}

// Sprite sheets keep some frames turned a quarter; the texture coordinates turn them back.
TEST_P(BackendPixels, DrawsAPictureStoredTurnedAQuarter) {
    auto tex = load("quadrants.png");
    const Rgba w{255, 255, 255, 255};
    const Vertex bl{100, 100, 0, 0, w}, br{180, 100, 0, 1, w}, tl{100, 180, 1, 0, w}, tr{180, 180, 1, 1, w};
    const Vertex quad[6] = {bl, br, tl, tl, br, tr};
    const Picture shot = frame([&] { r().drawTriangles(tex.get(), quad, 6); });
    EXPECT_TRUE(near(shot.at(120, rowOf(160)), {0, 255, 0})) << "top left";
    EXPECT_TRUE(near(shot.at(160, rowOf(160)), {128, 128, 128})) << "top right";
    EXPECT_TRUE(near(shot.at(120, rowOf(120)), {255, 0, 0})) << "bottom left";
    EXPECT_TRUE(near(shot.at(160, rowOf(120)), {0, 0, 255})) << "bottom right";
}

TEST_P(BackendPixels, OnePictureTakesTwoTintsInOneFrame) {
    auto white = load("white.png");
    const Picture shot = frame([&] {
        drawQuad(r(), white.get(), {100, 100, 50, 50}, {255, 0, 0, 255});
        drawQuad(r(), white.get(), {200, 100, 50, 50}, {0, 255, 0, 128});
    });
    EXPECT_TRUE(near(shot.at(125, rowOf(125)), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(225, rowOf(125)), {0, 128, 0}));
}

// Batches break where the texture changes: the order of drawing must survive it.
TEST_P(BackendPixels, LaterTrianglesCoverEarlierOnesAcrossTextures) {
    auto white = load("white.png");
    auto quadrants = load("quadrants.png");
    const Picture shot = frame([&] {
        drawQuad(r(), white.get(), {100, 100, 100, 100}, {255, 0, 0, 255});
        drawQuad(r(), nullptr, {120, 120, 60, 60}, {0, 255, 0, 255});
        drawQuad(r(), quadrants.get(), {140, 140, 20, 20});
        drawQuad(r(), white.get(), {145, 145, 10, 10}, {255, 255, 0, 255});
    });
    EXPECT_TRUE(near(shot.at(105, rowOf(105)), {255, 0, 0}));
    EXPECT_TRUE(near(shot.at(125, rowOf(125)), {0, 255, 0}));
    EXPECT_TRUE(near(shot.at(142, rowOf(142)), {0, 0, 255}));
    EXPECT_TRUE(near(shot.at(150, rowOf(150)), {255, 255, 0}));
}

// A backend may leave out what opaque pictures paint over later in the frame (the battle's map over
// its colour layer); whatever they leave uncovered, even one column, must still be drawn.
TEST_P(BackendPixels, OpaquePicturesPaintOverEarlierOnesAndOnlyWhereTheyReach) {
    auto white = load("white.png");
    struct Tile {
        Rect rect;
        Rgba colour;
        Rect clip;  // the whole design: no clip
    };
    const Rect whole{0, 0, 1067, 640};
    const Rgba plain{}, grey{128, 128, 128, 255}, halfGrey{128, 128, 128, 128};
    struct Case {
        const char* what;
        std::vector<Tile> tiles;
        std::vector<Vec2> red;  // design points where the first drawing shows
    };
    const Case cases[] = {
        {"two tiles side by side",
         {{{-100, 0, 700, 640}, plain, whole}, {{600, 0, 600, 640}, grey, whole}},
         {}},
        {"two tiles a column apart",
         {{{-100, 0, 700, 640}, plain, whole}, {{601, 0, 600, 640}, grey, whole}},
         {{600.5f, 320}, {600.5f, 1}, {600.5f, 639}}},
        {"a tile the clip cuts short",
         {{{-100, 0, 1300, 640}, plain, {0, 0, 500, 640}}, {{600, 0, 600, 640}, grey, whole}},
         {{550, 320}, {500.5f, 10}}},
        {"a tile clipped to what it leaves",
         {{{-100, 0, 1300, 640}, plain, {0, 0, 600, 640}}, {{600, 0, 600, 640}, grey, whole}},
         {}},
        {"a tile the screen sees through",
         {{{-100, 0, 700, 640}, plain, whole}, {{600, 0, 600, 640}, halfGrey, whole}},
         {}},
        {"tiles short of the top row", {{{-100, 0, 1300, 639}, plain, whole}}, {{300, 639.5f}}},
    };
    for (const Case& c : cases) {
        const Picture shot = frame([&] {
            drawQuad(r(), nullptr, whole, {255, 0, 0, 255});
            drawQuad(r(), white.get(), {20, 20, 30, 30}, {0, 255, 0, 255});
            for (const Tile& t : c.tiles) {
                r().pushClip(t.clip);
                drawQuad(r(), white.get(), t.rect, t.colour);
                r().popClip();
            }
            drawQuad(r(), nullptr, {100, 100, 50, 50}, {0, 0, 255, 255});
        });
        // The pixel a design point lies in.
        const auto at = [&](Vec2 p) {
            return shot.at(static_cast<int>(p.x), static_cast<int>(kDesign.height - p.y));
        };
        for (Vec2 p : c.red)
            EXPECT_TRUE(near(at(p), {255, 0, 0}, 0)) << c.what << " at " << p.x << "," << p.y;
        EXPECT_TRUE(near(at({125, 125}), {0, 0, 255}, 0)) << c.what << ": drawn after the tiles";
        EXPECT_TRUE(near(at({300, 320}), {255, 255, 255}, 0)) << c.what << ": the first tile";
        EXPECT_TRUE(near(at({35, 35}), {255, 255, 255}, 0)) << c.what << ": painted over";
        if (c.tiles.size() > 1 && c.tiles[1].colour.a < 255) {
            EXPECT_TRUE(near(at({800, 320}), {191, 64, 64})) << c.what << ": half over the red";
        }
    }
}

// A spark of a sheet: a cross in a 16 × 16 frame whose every texel has a colour of its own, so a
// texel shown twice, in the wrong place or not at all shows.
SDL_Color sparkTexel(int x, int y) {
    const bool cross = (x >= 6 && x < 10) || (y >= 6 && y < 10);
    if (!cross) return {0, 0, 0, 0};
    return {static_cast<Uint8>(40 + 13 * x), static_cast<Uint8>(40 + 13 * y), 200, 255};
}

// The first lit pixel, row by row.
std::pair<int, int> firstLit(const Picture& p) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.litPixels(x, y, x + 1, y + 1)) return {x, y};
    return {-1, -1};
}

// A sprite whose frame lists the bands that hold its pixels draws just those: the same picture as
// the whole frame, upright or mirrored, on a whole pixel or a half one, and never torn between bands.
TEST_P(BackendPixels, AFrameDrawnInPiecesShowsThePictureOfTheWholeFrame) {
    ASSERT_TRUE(writePng(dir.file("spark.png"), 32, 16, [](int x, int y) {
        return x < 16 ? sparkTexel(x, y) : SDL_Color{255, 255, 255, 255};  // a neighbour that must not show
    }));
    RefPtr<Texture> sheet = fileTexture("spark.png", dir.file("spark.png"), {32, 16});
    ASSERT_TRUE(r().loadTexture(*sheet));
    RefPtr<SpriteFrame> whole(SpriteFrame::create("whole", sheet.get(), {0, 0, 16, 16}, false, {}, {16, 16}));
    RefPtr<SpriteFrame> banded(
        SpriteFrame::create("banded", sheet.get(), {0, 0, 16, 16}, false, {}, {16, 16}));
    banded->setPieces({{6, 0, 4, 6}, {0, 6, 16, 4}, {6, 10, 4, 6}});
    RefPtr<Sprite> sprite(Sprite::createWithFrame(whole.get()));
    ASSERT_TRUE(sprite);
    const auto shot = [&](SpriteFrame* f, Vec2 at, bool flipX, bool flipY) {
        sprite->setDisplayFrame(f);
        sprite->setFlipX(flipX);
        sprite->setFlipY(flipY);
        return frame([&] {
            DrawContext ctx{r()};
            sprite->draw(ctx, Affine{1, 0, 0, 1, at.x, at.y});
        });
    };
    for (const bool flipX : {false, true})
        for (const bool flipY : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "flipX " << flipX << ", flipY " << flipY);
            const Picture want = shot(whole.get(), {100, 200}, flipX, flipY);
            ASSERT_EQ(want.litPixels(0, 0, 1067, 640), 16 * 4 * 2 - 16) << "the cross";
            EXPECT_TRUE(shot(banded.get(), {100, 200}, flipX, flipY) == want) << "on a whole pixel";
            // On half a pixel the picture lands on one of its neighbouring places, whole.
            for (const Vec2 at : {Vec2{100.5f, 200}, Vec2{100, 200.5f}, Vec2{100.5f, 200.5f}}) {
                const Picture half = shot(banded.get(), at, flipX, flipY);
                const auto [x0, y0] = firstLit(want);
                const auto [x1, y1] = firstLit(half);
                const int dx = x1 - x0, dy = y1 - y0;
                EXPECT_TRUE(dx >= 0 && dx <= 1 && dy >= -1 && dy <= 0)
                    << at.x << "," << at.y << " moved it " << dx << "," << dy;
                EXPECT_EQ(half.litPixels(0, 0, 1067, 640), want.litPixels(0, 0, 1067, 640))
                    << at.x << "," << at.y;
                // Around the cross: its top row starts 6 texels in.
                int unlike = 0;
                for (int y = y0 - 4; y < y0 + 20; ++y)
                    for (int x = x0 - 10; x < x0 + 20; ++x)
                        unlike += !near(half.at(x + dx, y + dy), want.at(x, y), 0);
                EXPECT_EQ(unlike, 0) << at.x << "," << at.y;
            }
        }
    // Turned, the frame is drawn whole: the pieces would not meet texel for texel.
    sprite->setDisplayFrame(banded.get());
    const Picture turned = frame([&] {
        DrawContext ctx{r()};
        sprite->draw(ctx, Affine{0.8f, 0.6f, -0.6f, 0.8f, 300, 300});
    });
    sprite->setDisplayFrame(whole.get());
    const Picture turnedWhole = frame([&] {
        DrawContext ctx{r()};
        sprite->draw(ctx, Affine{0.8f, 0.6f, -0.6f, 0.8f, 300, 300});
    });
    EXPECT_TRUE(turned == turnedWhole);
    sprite = nullptr;
    AutoreleasePool::shared().drain();
}

// Triangles wholly transparent or wholly outside the clip may be left out; a triangle that is
// transparent at some corners only, or reaches into the clip, is drawn.
TEST_P(BackendPixels, OnlyTrianglesThatCanShowAnythingAreLeftOutOrKept) {
    auto white = load("white.png");
    const Rgba clear{255, 255, 255, 0}, solid{255, 255, 255, 255};
    const auto quad = [&](Rect q, Rgba a, Rgba b) {
        const Vertex bl{q.minX(), q.minY(), 0, 1, a}, br{q.maxX(), q.minY(), 1, 1, a},
            tl{q.minX(), q.maxY(), 0, 0, a}, tr{q.maxX(), q.maxY(), 1, 0, b};
        const Vertex v[6] = {bl, br, tl, tl, br, tr};
        r().drawTriangles(white.get(), v, 6);
    };
    const Picture shot = frame([&] {
        quad({100, 100, 100, 100}, clear, solid);  // fades in towards its top right corner
        quad({300, 100, 100, 100}, clear, clear);
        r().pushClip({500, 100, 100, 100});
        quad({450, 150, 100, 100}, solid, solid);  // half in the clip
        quad({560, 110, 30, 30}, solid, solid);    // in its far corner
        quad({600, 100, 50, 100}, solid, solid);   // right of it, touching its edge
        quad({500, 200, 100, 50}, solid, solid);   // above it, touching its edge
        r().popClip();
    });
    EXPECT_GT(shot.litPixels(150, rowOf(200), 200, rowOf(150)), 0) << "partly transparent";
    EXPECT_EQ(shot.litPixels(300, rowOf(200), 400, rowOf(100)), 0) << "wholly transparent";
    EXPECT_TRUE(near(shot.at(520, rowOf(180)), {255, 255, 255}, 0)) << "the part inside the clip";
    EXPECT_TRUE(near(shot.at(575, rowOf(125)), {255, 255, 255}, 0)) << "inside the clip";
    EXPECT_EQ(shot.litPixels(450, rowOf(250), 500, rowOf(150)), 0) << "the part outside the clip";
    EXPECT_EQ(shot.litPixels(600, 0, 1067, 640), 0) << "beyond the clip's right edge";
    EXPECT_EQ(shot.litPixels(500, rowOf(260), 600, rowOf(200)), 0) << "beyond the clip's top edge";
}

TEST_P(BackendPixels, ClipRectsHideWhatLiesOutsideAndNestByIntersection) {
    const Rect whole{0, 0, 1067, 640};
    const Picture shot = frame([&] {
        drawQuad(r(), nullptr, {10, 10, 50, 50}, {0, 0, 255, 255});
        r().pushClip({100, 400, 200, 100});
        drawQuad(r(), nullptr, whole, {255, 0, 0, 255});
        r().pushClip({250, 0, 500, 640});
        drawQuad(r(), nullptr, whole, {0, 255, 0, 255});
        r().pushClip({600, 600, 10, 10});  // no overlap with its parent: nothing shows
        drawQuad(r(), nullptr, whole, {255, 255, 255, 255});
        r().popClip();
        r().popClip();
        r().popClip();
        drawQuad(r(), nullptr, {900, 10, 50, 50}, {255, 255, 0, 255});
    });
    EXPECT_TRUE(near(shot.at(35, rowOf(35)), {0, 0, 255}, 0)) << "drawn before the clip";
    EXPECT_TRUE(near(shot.at(150, rowOf(450)), {255, 0, 0}, 0)) << "inside the outer clip";
    EXPECT_TRUE(near(shot.at(100, rowOf(401)), {255, 0, 0}, 0)) << "outer clip, bottom-left pixel";
    EXPECT_TRUE(near(shot.at(99, rowOf(450)), {0, 0, 0}, 0)) << "left of the outer clip";
    EXPECT_TRUE(near(shot.at(275, rowOf(450)), {0, 255, 0}, 0)) << "inside both clips";
    EXPECT_TRUE(near(shot.at(150, rowOf(300)), {0, 0, 0}, 0)) << "below the outer clip";
    EXPECT_TRUE(near(shot.at(150, rowOf(550)), {0, 0, 0}, 0)) << "above the outer clip";
    EXPECT_TRUE(near(shot.at(350, rowOf(450)), {0, 0, 0}, 0)) << "right of the outer clip";
    EXPECT_TRUE(near(shot.at(500, rowOf(300)), {0, 0, 0}, 0)) << "inner clip, outside the outer";
    EXPECT_TRUE(near(shot.at(605, rowOf(605)), {0, 0, 0}, 0)) << "empty intersection";
    EXPECT_TRUE(near(shot.at(925, rowOf(35)), {255, 255, 0}, 0)) << "after the last pop";
}

TEST_P(BackendPixels, LoadingTakesTheSizeFromThePixelsAndRefusesWhatItCannotDecode) {
    auto wrongHeader = fileTexture("quadrants.png", dir.file("quadrants.png"), {1, 1});
    ASSERT_TRUE(r().loadTexture(*wrongHeader));
    EXPECT_EQ(wrongHeader->pixelSize(), Size(8, 8));
    EXPECT_NE(wrongHeader->backendId, 0u);
    std::ofstream(dir.file("notes.png")) << "not a picture";
    for (const char* name : {"notes.png", "absent.png"}) {
        LogCapture log;
        auto bad = fileTexture(name, dir.file(name), {8, 8});
        EXPECT_FALSE(r().loadTexture(*bad)) << name;
        EXPECT_EQ(bad->backendId, 0u) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.count(name), 1u) << name;
    }
    EXPECT_EQ(backend->textureCount(), 1u) << "only the picture that loaded";
    EXPECT_EQ(backend->glErrors(), "");
}

TEST_P(BackendPixels, AnUnloadedTextureDrawsNothingAndThereIsNoShotBeforeAFrame) {
    {
        LogCapture log;
        EXPECT_FALSE(r().saveScreenshot(dir.file("early.png")));
        EXPECT_EQ(log.count("early.png"), 1u);
    }
    auto kept = load("white.png");
    auto unloaded = load("quadrants.png");
    r().unloadTexture(*unloaded);
    EXPECT_EQ(unloaded->backendId, 0u);
    const Picture shot = frame([&] {
        drawQuad(r(), unloaded.get(), {0, 0, 100, 100});
        drawQuad(r(), kept.get(), {200, 0, 100, 100});
    });
    EXPECT_TRUE(near(shot.at(50, rowOf(50)), {0, 0, 0}, 0));
    EXPECT_TRUE(near(shot.at(250, rowOf(50)), {255, 255, 255}, 0));
}

TEST_P(BackendPixels, UnloadedAndDestroyedTexturesLeaveTheTable) {
    auto kept = load("white.png");
    auto unloaded = load("quadrants.png");
    auto dropped = load("halfwhite.png");
    ASSERT_EQ(backend->textureCount(), 3u);
    r().unloadTexture(*unloaded);
    EXPECT_EQ(backend->textureCount(), 2u);
    // Gone without an unload: the table must not keep a dangling pointer to reload through.
    dropped = nullptr;
    backend->loseContext();
    EXPECT_EQ(backend->textureCount(), 1u);
    const Picture shot = frame([&] {
        drawQuad(r(), unloaded.get(), {0, 0, 100, 100});
        drawQuad(r(), kept.get(), {200, 0, 100, 100});
    });
    EXPECT_TRUE(near(shot.at(50, rowOf(50)), {0, 0, 0}, 0)) << "an unloaded texture draws nothing";
    EXPECT_TRUE(near(shot.at(250, rowOf(50)), {255, 255, 255}, 0)) << "the kept one came back";
}

// A pop too many would take away the viewport's own clip; it is refused and the frame goes on.
TEST_P(BackendPixels, APopClipWithoutItsPushIsRefusedAndTheViewportStillClips) {
    LogCapture log;
    const Picture shot = frame(
        [&] {
            r().popClip();
            r().pushClip({100, 100, 100, 100});
            r().popClip();
            r().popClip();
            drawQuad(r(), nullptr, {-100, -100, 1267, 840}, {0, 255, 0, 255});
        },
        {1280, 1000});
    EXPECT_EQ(log.count("popClip without pushClip"), 2u);
    EXPECT_EQ(log.lines().size(), 2u);
    const Rect vp = letterbox({1280, 1000});
    EXPECT_TRUE(near(shot.at(640, static_cast<int>(vp.minY()) - 2), {0, 0, 0}, 0)) << "the top bar";
    EXPECT_TRUE(near(shot.at(640, 500), {0, 255, 0}, 0));
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendPixels, ::testing::ValuesIn(kBackends), backendName);

struct TintCase {
    const char* name;
    const char* texture;  // null: flat colour
    Rgba colour;
    Rgba background;  // a flat quad drawn first
    Rgb8 expected;
};

class TintOnBackends : public ::testing::TestWithParam<std::tuple<BackendKind, TintCase>>,
                       public PixelFixture {
  protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
};

TEST_P(TintOnBackends, VertexColourMultipliesTheTexelAndItsAlphaIsTheOpacity) {
    const TintCase& c = std::get<1>(GetParam());
    RefPtr<Texture> tex = c.texture ? load(c.texture) : RefPtr<Texture>();
    const Picture shot = frame([&] {
        drawQuad(r(), nullptr, {0, 0, 1067, 640}, c.background);
        drawQuad(r(), tex.get(), {200, 200, 100, 100}, c.colour);
    });
    EXPECT_TRUE(near(shot.at(250, rowOf(250)), c.expected));
    const Rgb8 bg{c.background.r * c.background.a / 255, c.background.g * c.background.a / 255,
                  c.background.b * c.background.a / 255};
    EXPECT_TRUE(near(shot.at(150, rowOf(250)), bg)) << "outside the quad";
}

constexpr Rgba kOpaqueBlack{0, 0, 0, 255};
constexpr TintCase kTints[] = {
    {"plain", "white.png", {255, 255, 255, 255}, kOpaqueBlack, {255, 255, 255}},
    {"tinted", "white.png", {255, 128, 0, 255}, kOpaqueBlack, {255, 128, 0}},
    {"half_opacity", "white.png", {255, 255, 255, 128}, kOpaqueBlack, {128, 128, 128}},
    {"half_over_red", "white.png", {0, 0, 255, 128}, {255, 0, 0, 255}, {127, 0, 128}},
    {"texel_alpha_tinted", "halfwhite.png", {255, 0, 0, 255}, kOpaqueBlack, {128, 0, 0}},
    {"texel_alpha_and_opacity", "halfwhite.png", {255, 255, 255, 128}, kOpaqueBlack, {64, 64, 64}},
    {"texel_alpha_over_blue", "halfwhite.png", {255, 255, 255, 255}, {0, 0, 255, 255}, {128, 128, 255}},
    {"flat_colour", nullptr, {0, 255, 0, 128}, {0, 0, 255, 255}, {0, 128, 127}},
    {"invisible", "white.png", {255, 255, 255, 0}, {0, 0, 255, 255}, {0, 0, 255}},
};
INSTANTIATE_TEST_SUITE_P(Colours, TintOnBackends,
                         ::testing::Combine(::testing::ValuesIn(kBackends), ::testing::ValuesIn(kTints)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// An 8-texel strip drawn 10 pixels a texel along an axis, in the ways sprites reach the backend.
struct StripLayout {
    const char* name;
    Vec2 origin, axis;    // u grows along the axis; the strip is 20 wide to the axis' left
    bool fan = false;     // corners in fan order instead of the scene graph's
    bool shaded = false;  // one corner a shade darker
};
struct StripPart {
    const char* name;
    float u0, u1;
};

class SamplingOnBackends : public ::testing::TestWithParam<std::tuple<BackendKind, StripLayout, StripPart>>,
                           public PixelFixture {
  protected:
    void SetUp() override { open(std::get<0>(GetParam())); }
};

// Each texel of the drawn part covers its own 10-pixel span, the last one included, and nothing
// of its neighbours (an atlas frame's neighbours) shows.
TEST_P(SamplingOnBackends, EveryTexelGetsItsOwnSpan) {
    const StripLayout& layout = std::get<1>(GetParam());
    const StripPart& part = std::get<2>(GetParam());
    ASSERT_TRUE(writePng(dir.file("strip.png"), 8, 1, [](int x, int) {
        return SDL_Color{static_cast<Uint8>(20 + 30 * x), 0, static_cast<Uint8>(250 - 30 * x), 255};
    }));
    auto strip = fileTexture("strip.png", dir.file("strip.png"), {8, 1});
    ASSERT_TRUE(r().loadTexture(*strip));
    const int first = static_cast<int>(part.u0 * 8), count = static_cast<int>((part.u1 - part.u0) * 8);
    const Vec2 axis = layout.axis, side{-axis.y, axis.x};
    const float length = 10.f * count;
    const Rgba w{255, 255, 255, 255};
    auto corner = [&](float s, float t, Rgba colour) {
        const Vec2 p = layout.origin + axis * s + side * t;
        return Vertex{p.x, p.y, part.u0 + (part.u1 - part.u0) * s / length, t / 20, colour};
    };
    const Vertex a = corner(0, 0, layout.shaded ? Rgba{250, 250, 250, 255} : w), b = corner(length, 0, w),
                 c = corner(0, 20, w), d = corner(length, 20, w);
    const Picture shot = frame([&] {
        const Vertex graph[6] = {a, b, c, c, b, d}, fan[6] = {a, b, d, a, d, c};
        r().drawTriangles(strip.get(), layout.fan ? fan : graph, 6);
    });
    for (int k = 0; k < count; ++k) {
        const Rgb8 want{20 + 30 * (first + k), 0, 250 - 30 * (first + k)};
        for (int offset : {3, 5, 7}) {
            const Vec2 p = layout.origin + axis * static_cast<float>(10 * k + offset) + side * 10;
            const Rgb8 got =
                shot.at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(640 - p.y)));
            EXPECT_TRUE(near(got, want, layout.shaded ? 6 : 0))
                << "texel " << first + k << ", " << offset << " px in";
        }
    }
}

const float kHalfRoot2 = std::sqrt(0.5f);
constexpr StripPart kParts[] = {{"whole", 0, 1}, {"middle", 0.25f, 0.75f}, {"last", 0.875f, 1}};
INSTANTIATE_TEST_SUITE_P(
    Strips, SamplingOnBackends,
    ::testing::Combine(::testing::ValuesIn(kBackends),
                       ::testing::Values(StripLayout{"upright", {100, 100}, {1, 0}},
                                         StripLayout{"upright_fan", {100, 100}, {1, 0}, true},
                                         StripLayout{"mirrored", {300, 100}, {-1, 0}},
                                         StripLayout{"turned_up", {120, 100}, {0, 1}},
                                         StripLayout{"turned_down", {100, 300}, {0, -1}},
                                         StripLayout{"slanted", {100, 100}, {kHalfRoot2, kHalfRoot2}},
                                         StripLayout{"shaded", {100, 100}, {1, 0}, false, true}),
                       ::testing::ValuesIn(kParts)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name + "_" +
               std::get<2>(info.param).name;
    });

// Outputs of other shapes than the design: bars above and below, or left and right, or (800 × 480)
// a scale below one with bars thinner than a pixel.
class LetterboxOnBackends : public ::testing::TestWithParam<std::tuple<BackendKind, Size>>,
                            public PixelFixture {
  protected:
    void SetUp() override {
        open(std::get<0>(GetParam()));
        // The texture is loaded before the resize: it must survive it.
        quadrants = load("quadrants.png");
        const Size out = std::get<1>(GetParam());
        backend->resize(static_cast<int>(out.width), static_cast<int>(out.height));
    }
    RefPtr<Texture> quadrants;
};

TEST_P(LetterboxOnBackends, TheDesignFillsTheViewportAndNothingPaintsTheBars) {
    const Size out = std::get<1>(GetParam());
    const Rect vp = letterbox(out);
    const float scale = vp.size.width / kDesign.width;
    const Picture shot = frame(
        [&] {
            // Larger than the design: what spills over must not paint the bars.
            drawQuad(r(), nullptr, {-100, -100, 1267, 840}, {90, 90, 90, 255});
            drawQuad(r(), quadrants.get(), {0, 0, 80, 80});
            drawQuad(r(), nullptr, {1047, 620, 20, 20}, {0, 255, 0, 255});
        },
        out);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width(), static_cast<int>(out.width));
    ASSERT_EQ(shot.height(), static_cast<int>(out.height));
    const int left = static_cast<int>(std::lround(vp.minX())),
              right = static_cast<int>(std::lround(vp.maxX()));
    const int top = static_cast<int>(std::lround(vp.minY())),
              bottom = static_cast<int>(std::lround(vp.maxY()));
    const int midX = static_cast<int>(out.width) / 2, midY = static_cast<int>(out.height) / 2;
    if (top > 0) {
        EXPECT_TRUE(near(shot.at(midX, top - 1), {0, 0, 0}, 0)) << "top bar, last row";
        EXPECT_TRUE(near(shot.at(midX, bottom), {0, 0, 0}, 0)) << "bottom bar, first row";
    }
    if (left > 0) {
        EXPECT_TRUE(near(shot.at(left - 1, midY), {0, 0, 0}, 0)) << "left bar, last column";
        EXPECT_TRUE(near(shot.at(right, midY), {0, 0, 0}, 0)) << "right bar, first column";
    }
    EXPECT_TRUE(near(shot.at(left, top), {90, 90, 90})) << "the viewport's first pixel";
    EXPECT_TRUE(near(shot.at(right - 1, bottom - 1), {90, 90, 90})) << "the viewport's last pixel";
    EXPECT_TRUE(near(shot.at(midX, midY), {90, 90, 90}));
    // Design (20, 20) is the blue quadrant, (20, 60) the red one, from the viewport's bottom left.
    auto at = [&](float x, float y) {
        return shot.at(static_cast<int>(vp.minX() + x * scale), static_cast<int>(vp.maxY() - y * scale));
    };
    EXPECT_TRUE(near(at(20, 20), {0, 0, 255}));
    EXPECT_TRUE(near(at(2, 2), {0, 0, 255}));
    EXPECT_TRUE(near(at(20, 60), {255, 0, 0}));
    EXPECT_TRUE(near(at(1064, 637), {0, 255, 0})) << "the design's top-right corner";
}

INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxOnBackends,
                         ::testing::Combine(::testing::ValuesIn(kBackends),
                                            ::testing::Values(Size{1280, 1000}, Size{2000, 640},
                                                              Size{800, 480})),
                         [](const auto& info) {
                             const Size s = std::get<1>(info.param);
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::to_string(static_cast<int>(s.width)) + "x" +
                                    std::to_string(static_cast<int>(s.height));
                         });

}  // namespace
}  // namespace kite::test
