// 500 scaled and tinted sprites, turned (argument 1) or upright (0), drawn offscreen by the SDL
// backend through the scene graph and the director, against the same 500 quads handed straight to
// SDL_RenderGeometry in the same run. Reports frames per second for both and the ratio of their
// frame times (goal ≤ 1.25).
// Then the same scene through the director on the GL ES backend (EGL; Mesa's llvmpipe without a
// GPU) against the SDL software backend, in one run: frame times and their ratio (goal: GL ES at
// least 3 × faster with LP_NUM_THREADS=1). Run it once with LP_NUM_THREADS=1 and once without.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/core/Director.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace kite;
using Clock = std::chrono::steady_clock;

constexpr int kSprites = 500, kSide = 64, kWidth = 1067, kHeight = 640;

struct Placement {
    float x, y, rotation, scaleX, scaleY;
    Rgba tint;
};

std::vector<Placement> placements(bool turned) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), turn(0, 360), scale(0.5f, 1.5f);
    std::uniform_int_distribution<int> channel(64, 255);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        const auto c = [&] { return static_cast<uint8_t>(channel(random)); };
        // Braced lists run left to right: both variants draw the same numbers in the same order.
        Placement p{x(random), y(random), turn(random), scale(random), scale(random), {c(), c(), c(), c()}};
        if (!turned) p.rotation = 0;
        out.push_back(p);
    }
    return out;
}

// A round, soft-edged ball: alpha varies, as on the game's sprites.
std::string writeBall(const std::string& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x - kSide / 2.f + 0.5f, y - kSide / 2.f + 0.5f) / (kSide / 2.f);
            const auto a = static_cast<Uint8>(std::clamp((1 - d) * 4, 0.f, 1.f) * 255);
            SDL_Rect px{x, y, 1, 1};
            SDL_FillRect(
                s, &px, SDL_MapRGBA(s->format, 255, static_cast<Uint8>(4 * x), static_cast<Uint8>(4 * y), a));
        }
    const std::string path = dir + "/ball.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// The engine's side: sprites under a scene, drawn by the director.
class EngineScene {
  public:
    EngineScene(const std::string& picture, bool turned)
        : renderer_(SdlRenderer::createOffscreen(kWidth, kHeight)) {
        Director& d = Director::shared();
        d.reset();
        d.setRenderer(renderer_.get());
        d.setWindowPixels({kWidth, kHeight});
        d.setDesignResolution({kWidth, kHeight});
        Texture* texture = Texture::createFromFile("ball.png", picture, {kSide, kSide});
        renderer_->loadTexture(*texture);
        SpriteFrame* frame = SpriteFrame::createWhole("ball.png", texture);
        Scene* scene = Scene::create();
        for (const Placement& p : placements(turned)) {
            Sprite* s = Sprite::createWithFrame(frame);
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setScale(p.scaleX, p.scaleY);
            s->setColor({p.tint.r, p.tint.g, p.tint.b});
            s->setOpacity(p.tint.a);
            scene->addChild(s);
        }
        d.start(scene);
        AutoreleasePool::shared().drain();
    }
    ~EngineScene() {
        Director::shared().reset();
        Director::shared().setRenderer(nullptr);
        AutoreleasePool::shared().drain();
    }
    void draw() { Director::shared().drawScene(); }
    bool ok() const { return renderer_ != nullptr; }

  private:
    std::unique_ptr<SdlRenderer> renderer_;
};

// The same quads, written by hand: one vertex array, one SDL call a frame.
class DirectQuads {
  public:
    DirectQuads(const std::string& picture, bool turned)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)) {
        SDL_Surface* image = IMG_Load(picture.c_str());
        texture_ = SDL_CreateTextureFromSurface(renderer_, image);
        SDL_FreeSurface(image);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        for (const Placement& p : placements(turned)) {
            const float a = p.rotation * static_cast<float>(M_PI) / 180, c = std::cos(a), s = std::sin(a);
            const float hw = kSide / 2.f * p.scaleX, hh = kSide / 2.f * p.scaleY;
            const SDL_Color colour{p.tint.r, p.tint.g, p.tint.b, p.tint.a};
            // Clockwise turn with y up, then into pixel rows (y down).
            auto corner = [&](float dx, float dy, float u, float v) {
                return SDL_Vertex{{p.x + dx * c + dy * s, kHeight - (p.y - dx * s + dy * c)}, colour, {u, v}};
            };
            const SDL_Vertex bl = corner(-hw, -hh, 0, 1), br = corner(hw, -hh, 1, 1),
                             tl = corner(-hw, hh, 0, 0), tr = corner(hw, hh, 1, 0);
            vertices_.insert(vertices_.end(), {bl, br, tl, tl, br, tr});
        }
    }
    ~DirectQuads() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                           0);
        SDL_RenderFlush(renderer_);
    }
    bool ok() const { return texture_ != nullptr; }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
};

class Workspace {
  public:
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "render-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        picture_ = writeBall(dir_);
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& picture() const { return picture_; }

  private:
    std::string dir_, picture_;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Both sides in one loop, frame by frame, so that they share the machine's state alike.
void BM_SpritesEngineVsDirect(benchmark::State& state) {
    Workspace work;
    const bool turned = state.range(0) != 0;
    EngineScene engine(work.picture(), turned);
    DirectQuads direct(work.picture(), turned);
    if (!engine.ok() || !direct.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    engine.draw(), direct.draw();
    Clock::duration engineTime{}, directTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.draw();
        const auto t1 = Clock::now();
        direct.draw();
        const auto t2 = Clock::now();
        engineTime += t1 - t0, directTime += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_fps"] = frames / seconds(engineTime);
    state.counters["direct_fps"] = frames / seconds(directTime);
    state.counters["ratio"] = seconds(engineTime) / seconds(directTime);
}
BENCHMARK(BM_SpritesEngineVsDirect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Frames per second of one way of drawing on its own (the argument: turned sprites or upright).
template <class Drawing>
void BM_Drawing(benchmark::State& state) {
    Workspace work;
    Drawing drawing(work.picture(), state.range(0) != 0);
    if (!drawing.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    for (auto _ : state) drawing.draw();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_Drawing, EngineScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Drawing, DirectQuads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The 500 sprites on their own texture for one backend, drawn as the director draws a scene.
class SceneOn {
  public:
    SceneOn(Renderer& renderer, const std::string& picture) : renderer_(renderer) {
        Texture* texture = Texture::createFromFile("ball.png", picture, {kSide, kSide});
        renderer.loadTexture(*texture);
        SpriteFrame* frame = SpriteFrame::createWhole("ball.png", texture);
        scene_ = Scene::create();
        for (const Placement& p : placements(true)) {
            Sprite* s = Sprite::createWithFrame(frame);
            s->setPosition(p.x, p.y);
            s->setRotation(p.rotation);
            s->setScale(p.scaleX, p.scaleY);
            s->setColor({p.tint.r, p.tint.g, p.tint.b});
            s->setOpacity(p.tint.a);
            scene_->addChild(s);
        }
        AutoreleasePool::shared().drain();
    }
    void draw() {
        renderer_.beginFrame({kWidth, kHeight}, {0, 0, kWidth, kHeight}, {kWidth, kHeight});
        DrawContext ctx{renderer_, 1.f};
        scene_->visit(ctx, Affine{});
        renderer_.endFrame();
    }

  private:
    Renderer& renderer_;
    RefPtr<Scene> scene_;
};

// The GL ES backend and the SDL software backend draw the same 500 turned sprites, frame by frame
// in one loop. A GL frame counts until the driver has finished it.
void BM_GlesVsSoftware(benchmark::State& state) {
    Workspace work;
    std::string why;
    auto context = EglContext::create(1, 1, why);
    if (!context) {
        state.SkipWithError(("no EGL context: " + why).c_str());
        return;
    }
    auto gles = GlesRenderer::create({.keepFrame = true, .text = std::make_unique<TtfTextRaster>()});
    auto software = SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!gles || !software) {
        state.SkipWithError("no GL ES or no software renderer");
        return;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "all"));
    {
        SceneOn onGles(*gles, work.picture()), onSoftware(*software, work.picture());
        onGles.draw();
        glFinish();
        Clock::duration glesTime{}, softwareTime{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            onGles.draw();
            glFinish();
            const auto t1 = Clock::now();
            onSoftware.draw();
            const auto t2 = Clock::now();
            glesTime += t1 - t0, softwareTime += t2 - t1;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["gles_ms"] = 1000 * seconds(glesTime) / frames;
        state.counters["software_ms"] = 1000 * seconds(softwareTime) / frames;
        state.counters["speedup"] = seconds(softwareTime) / seconds(glesTime);
    }
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_GlesVsSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
