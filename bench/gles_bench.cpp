// What the engine costs on top of the drawing itself, on the GL ES backend: a scene of N enemies of
// the game's own sheet (turned, scaled, tinted, flapping through their frames) drawn by the
// director, against the very triangles of that frame handed straight to the renderer's batch with
// nothing of the engine in between. Both run frame by frame in one loop; a frame counts until the
// driver has finished it. Mesa's llvmpipe is held to one thread, as a phone's slow GPU would be.
// Reports both frame times and their ratio (goal: at most 1.25), and the same for the time this
// thread spent on the CPU, where the engine's own work shows apart from the driver's pixels.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace kite;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1067, kHeight = 640;
constexpr const char* kSheet = "sp_all.plist";
constexpr int kEnemyKinds[] = {0, 1, 2, 3, 4, 5};  // the sheet's "enemyK_F.png", F = 0 to 3
constexpr int kFlapFrames = 4;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The CPU time of the calling thread, in seconds (llvmpipe fills pixels on threads of its own).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Passes everything on to the backend, and keeps a copy of the triangles of the frames it records.
class Recorder : public Renderer {
  public:
    struct Call {
        const Texture* texture;
        std::vector<Vertex> vertices;
    };
    explicit Recorder(Renderer& to) : to_(to) {}
    void record(bool on) {
        recording_ = on;
        if (on) calls_.clear();
    }
    const std::vector<Call>& calls() const { return calls_; }
    Size windowPixels() const { return window_; }
    Rect viewport() const { return viewport_; }
    Size design() const { return design_; }

    int maxTextureSize() const override { return to_.maxTextureSize(); }
    bool loadTexture(Texture& texture) override { return to_.loadTexture(texture); }
    void unloadTexture(Texture& texture) override { to_.unloadTexture(texture); }
    Size measureText(const std::string& font, float size, const std::string& text) override {
        return to_.measureText(font, size, text);
    }
    bool renderText(Texture& texture) override { return to_.renderText(texture); }
    void reloadAllTextures() override { to_.reloadAllTextures(); }
    void beginFrame(Size windowPixels, Rect viewport, Size design) override {
        window_ = windowPixels, viewport_ = viewport, design_ = design;
        to_.beginFrame(windowPixels, viewport, design);
    }
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count) override {
        if (recording_) calls_.push_back({texture, std::vector<Vertex>(vertices, vertices + count)});
        to_.drawTriangles(texture, vertices, count);
    }
    void pushClip(const Rect& r) override { to_.pushClip(r); }
    void popClip() override { to_.popClip(); }
    void endFrame() override { to_.endFrame(); }
    bool saveScreenshot(const std::string& path) override { return to_.saveScreenshot(path); }

  private:
    Renderer& to_;
    bool recording_ = false;
    std::vector<Call> calls_;
    Size window_, design_;
    Rect viewport_;
};

// An offscreen GL ES context and its renderer, with llvmpipe on one thread.
struct Gles {
    Gles() {
        setenv("LP_NUM_THREADS", "1", 1);  // read when the driver loads, on the first context
        context = EglContext::create(kWidth, kHeight, why);  // drawn straight to its surface, as on a phone
        if (context) renderer = GlesRenderer::create({.text = std::make_unique<TtfTextRaster>()});
        if (context && !renderer) why = "no GL ES renderer";
    }
    std::string why;
    std::unique_ptr<EglContext> context;
    std::unique_ptr<GlesRenderer> renderer;
};

// N enemies of the sheet across the screen, each flapping through its frames and turning slowly.
bool fillScene(Scene& scene, int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), turn(0, 360), scale(0.6f, 1.2f);
    std::uniform_int_distribution<int> channel(96, 255);
    std::uniform_int_distribution<size_t> kind(0, std::size(kEnemyKinds) - 1);
    for (int i = 0; i < count; ++i) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "enemy%d_", kEnemyKinds[kind(random)]);
        std::vector<SpriteFrame*> frames;
        for (int f = 0; f < kFlapFrames; ++f) {
            SpriteFrame* frame =
                Director::shared().frames().findFrame(std::string(prefix) + std::to_string(f) + ".png");
            if (!frame) return false;
            frames.push_back(frame);
        }
        Sprite* s = Sprite::createWithFrame(frames.front());
        s->setPosition(x(random), y(random));
        s->setRotation(turn(random));
        s->setScale(scale(random));
        s->setColor({static_cast<uint8_t>(channel(random)), static_cast<uint8_t>(channel(random)),
                     static_cast<uint8_t>(channel(random))});
        s->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1f))));
        s->runAction(RepeatForever::create(RotateBy::create(2, 90)));
        scene.addChild(s);
    }
    return true;
}

void BM_EngineVsBatchGles(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    Gles gles;
    if (!gles.renderer) {
        state.SkipWithError(("no GL ES: " + gles.why).c_str());
        return;
    }
    LogSink previousSink = setLogSink([](std::string_view) {});
    Recorder recorder(*gles.renderer);
    Director& d = Director::shared();
    d.reset();
    d.setRenderer(&recorder);
    d.setWindowPixels({kWidth, kHeight});
    d.setDesignResolution({kWidth, kHeight});
    d.files().setRoot(WYRMWING_CONTENT_ROOT);
    d.files().setSearchPaths({"hd"});
    Scene* scene = Scene::create();
    const bool filled = d.frames().addSheet(kSheet) && fillScene(*scene, sprites);
    d.start(scene);
    d.frame(1.0 / 60);
    AutoreleasePool::shared().drain();

    // The engine's frame: actions and the scene drawn; the same frame's triangles then go straight
    // to the batch, call by call as the engine sent them.
    recorder.record(true);
    d.frame(1.0 / 60);
    recorder.record(false);
    glFinish();
    const std::vector<Recorder::Call> calls = recorder.calls();
    long triangles = 0;
    for (const Recorder::Call& c : calls) triangles += static_cast<long>(c.vertices.size()) / 3;
    if (!filled || triangles < 2L * sprites) {
        state.SkipWithError("the scene was not filled (missing pictures?)");
    } else {
        Clock::duration engineTime{}, batchTime{};
        double engineCpu = 0, batchCpu = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            const double c0 = threadSeconds();
            d.frame(1.0 / 60);
            glFinish();
            const double c1 = threadSeconds();
            const auto t1 = Clock::now();
            gles.renderer->beginFrame(recorder.windowPixels(), recorder.viewport(), recorder.design());
            for (const Recorder::Call& c : calls)
                gles.renderer->drawTriangles(c.texture, c.vertices.data(),
                                             static_cast<int>(c.vertices.size()));
            gles.renderer->endFrame();
            glFinish();
            const double c2 = threadSeconds();
            const auto t2 = Clock::now();
            engineTime += t1 - t0, batchTime += t2 - t1;
            engineCpu += c1 - c0, batchCpu += c2 - c1;
            AutoreleasePool::shared().drain();
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["engine_ms"] = 1000 * seconds(engineTime) / frames;
        state.counters["batch_ms"] = 1000 * seconds(batchTime) / frames;
        state.counters["ratio"] = seconds(engineTime) / seconds(batchTime);
        state.counters["engine_cpu_ms"] = 1000 * engineCpu / frames;
        state.counters["batch_cpu_ms"] = 1000 * batchCpu / frames;
        state.counters["cpu_ratio"] = engineCpu / batchCpu;
        state.counters["triangles"] = static_cast<double>(triangles);
        state.SetLabel(gles.renderer->driverName() + ", LP_NUM_THREADS=1");
    }
    d.reset();
    d.setRenderer(nullptr);
    AutoreleasePool::shared().drain();
    setLogSink(std::move(previousSink));
}
BENCHMARK(BM_EngineVsBatchGles)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
