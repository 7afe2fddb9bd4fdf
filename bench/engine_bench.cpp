// One frame of the engine with 2000 animated sprites on the null renderer: scheduler, actions and
// the tree walk. Reports the time per frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/action/CompositeActions.h"
#include "engine/action/TimedActions.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
// Atomic because any thread may allocate; constant-initialised, so allocations made before main
// can be counted too.
std::atomic<long> allocations{0};
}

// Replaces the global operator for the whole program. The default array and nothrow forms forward
// here and are counted as well; direct malloc calls and over-aligned new are not.
void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would pass for exhausted memory, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Has to release with free, since the memory came from malloc above.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace kite;

void BM_Frame2000Sprites(benchmark::State& state) {
    Director& d = Director::shared();
    d.reset();
    NullRenderer renderer;
    d.setRenderer(&renderer);
    Scene* scene = Scene::create();
    d.start(scene);
    Texture* texture = Texture::createFromFile("bench.png", "", {256, 256});
    SpriteFrame* frame = SpriteFrame::create("bench", texture, {0, 0, 32, 32}, false, {}, {32, 32});
    for (int i = 0; i < 2000; ++i) {
        Sprite* s = Sprite::createWithFrame(frame);
        s->setPosition(static_cast<float>(i % 1067), static_cast<float>(i % 640));
        scene->addChild(s, i % 7);
        // The two moves cancel out, so a sprite ends each 1.25 s cycle where it began, turned by
        // 45 degrees.
        s->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.5f, {20, 0}), RotateBy::create(0.25f, 45), MoveBy::create(0.5f, {-20, 0})})));
    }
    // Run before the count is read, so that first-frame work stays out of allocs/frame.
    d.frame(1.0 / 60);
    long frames = 0;
    long before = allocations.load();
    for (auto _ : state) {
        d.frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    state.counters["triangles"] = renderer.trianglesThisFrame;
    // The renderer is a local: the director lets go of its scene while the renderer still exists,
    // then of the pointer.
    d.reset();
    d.setRenderer(nullptr);
}
BENCHMARK(BM_Frame2000Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
