// A real battle on level 1 of the generated content pack, held at 40 enemies and 150 bullets on the
// field: one battle update on its own, and the whole frame (actions, timers, the update and the
// drawing) on the null renderer and on the SDL offscreen renderer. Each reports the median and the
// 99th percentile of its single calls (goal: the update's median below 0.2 ms). The worst battle's
// whole frame is drawn on the GL ES backend too, at 1067 x 640 with Mesa's llvmpipe on one thread,
// every frame finished by the driver before the clock stops (goal: 99th percentile below 8 ms, so
// a phone five times slower still holds 60 frames a second).
//
// The field and how it is held are in BattleField.h; the run fails if a pass of the worst update
// found nothing to do (goal: median and 99th percentile below 0.2 ms).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/BattleField.h"
#include "bench/Quantile.h"
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteGroup.h"
#include "game/app/AppDelegate.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Item.h"
#include "game/battle/content/QM_Sp.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUpdates = 3000, kFrames = 3000, kDrawnFrames = 400;
using bench::Battle;
using bench::FieldPlan;
using bench::kEnemyShotsOnHer;
using bench::kFlight;
using bench::kFrameSeconds;
using bench::kHeight;
using bench::kItemsInReach;
using bench::kItemsOnHer;
using bench::kUpdateSeconds;
using bench::kWidth;
using bench::kWorst;

// Single-call times in microseconds, reported as the median and the 99th percentile.
class Samples {
  public:
    explicit Samples(size_t expected) { us_.reserve(expected); }
    void add(Clock::duration d) { us_.push_back(std::chrono::duration<double, std::micro>(d).count()); }
    void report(benchmark::State& state) {
        if (us_.empty()) return;
        state.counters["median_us"] = bench::quantile(us_, 0.5);
        state.counters["p99_us"] = bench::quantile(us_, 0.99);
        state.counters["max_us"] = *std::max_element(us_.begin(), us_.end());
    }

  private:
    std::vector<double> us_;
};

// The field at the end, and how far the battle went: a battle that stood still (paused, ended, or
// waiting out its start delay) would time nothing, and is an error.
void reportBattle(benchmark::State& state, Battle& battle) {
    QM_Game& game = battle.game();
    state.counters["enemies"] = battle.countOnField(game.enemyLayer);
    state.counters["bullets"] = battle.countOnField(game.bulletBatch);
    state.counters["distance"] = game.moveDistance;
    state.counters["waves"] = game.waveCount;
    state.counters["damage"] = static_cast<double>(battle.damageDealt());
    state.counters["shots_struck"] = static_cast<double>(battle.refills().herShots);
    if (game.moveDistance == 0) state.SkipWithError("the battle never moved");
    if (battle.damageDealt() == 0 || battle.refills().herShots == 0)
        state.SkipWithError("her shots never struck an enemy");
}

// What a real run does between two updates, outside the timing: the frame's actions move on (hit
// flashes and blasts play out and go, attracted items reach her) and what the update made is freed.
void betweenUpdates() {
    kite::Director::shared().actions().update(kUpdateSeconds);
    kite::AutoreleasePool::shared().drain();
}

// One battle update, called directly: the battle's whole schedule, nothing of the engine's frame.
void BM_BattleUpdate(benchmark::State& state) {
    kite::NullRenderer renderer;
    Battle battle(renderer, kFlight, WYRMWING_CONTENT_ROOT);
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    Samples samples(kUpdates);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.game().updateGame(kUpdateSeconds);
        const auto t1 = Clock::now();
        samples.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        betweenUpdates();
        if (!battle.restoreField()) {
            state.SkipWithError("a field member left the battle");
            return;
        }
    }
    samples.report(state);
    reportBattle(state, battle);
}
BENCHMARK(BM_BattleUpdate)->Iterations(kUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst update: boss level, every pass busy on every call. A pass that found nothing to strike,
// touch, pick up or pull during the run is an error: the figure would not be the worst update's.
void BM_BattleUpdateWorst(benchmark::State& state) {
    kite::NullRenderer renderer;
    Battle battle(renderer, kWorst, WYRMWING_CONTENT_ROOT);
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    QM_Game& game = battle.game();
    QM_App* app = QM_App::share();
    const int goldBefore = game.battleGold;
    Samples samples(kUpdates);
    int pulled = kItemsInReach;  // the fewest items the magnet held after any update
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.updateGame(kUpdateSeconds);
        const auto t1 = Clock::now();
        samples.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        pulled = std::min(pulled, battle.itemsAttracted());
        betweenUpdates();
        if (app->levelCleared || app->roleDead || game.gameEnded) {
            state.SkipWithError("the battle ended during the run");
            return;
        }
        if (!battle.restoreField()) {
            state.SkipWithError("a field member left the battle");
            return;
        }
    }
    samples.report(state);
    reportBattle(state, battle);
    const Battle::Refills& used = battle.refills();
    state.counters["items"] = battle.countOnField(game.itemLayer);
    state.counters["shots_on_her"] = static_cast<double>(used.enemyShots);
    state.counters["pickups"] = static_cast<double>(used.items);
    state.counters["pulled"] = pulled;
    if (used.enemyShots < static_cast<long>(kEnemyShotsOnHer) * kUpdates)
        state.SkipWithError("the enemy shots on her did not touch her on every update");
    if (used.items < static_cast<long>(kItemsOnHer) * kUpdates || game.battleGold == goldBefore)
        state.SkipWithError("the items on her were not picked up on every update");
    if (pulled < kItemsInReach) state.SkipWithError("the magnet did not hold the items within its reach");
}
BENCHMARK(BM_BattleUpdateWorst)->Iterations(kUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The engine's whole frame at 60 frames a second on the given renderer: the battle updates on
// every other frame or so (every 0.03 s), so the median and the 99th percentile fall on either side.
// finish: waits until the backend has drawn the frame (a GL driver works on after its calls return).
void battleFrames(
    benchmark::State& state, kite::Renderer& renderer, int frames, const FieldPlan& plan = kFlight,
    void (*finish)() = [] {}) {
    Battle battle(renderer, plan, WYRMWING_CONTENT_ROOT);
    if (!battle.error().empty()) {
        state.SkipWithError(battle.error().c_str());
        return;
    }
    kite::Director& d = kite::Director::shared();
    // The first frame hands the battle's pictures to the backend as they finish decoding: that is
    // the screen's load, which the soak times, not one of the battle's frames.
    d.frame(kFrameSeconds);
    finish();
    if (!battle.restoreField()) {
        state.SkipWithError("a field member left the battle");
        return;
    }
    Samples samples(static_cast<size_t>(frames));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.frame(kFrameSeconds);
        finish();
        const auto t1 = Clock::now();
        samples.add(t1 - t0);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!battle.restoreField()) {
            state.SkipWithError("a field member left the battle");
            return;
        }
    }
    samples.report(state);
    reportBattle(state, battle);
}

void BM_BattleFrameNull(benchmark::State& state) {
    kite::NullRenderer renderer;
    battleFrames(state, renderer, kFrames);
}
BENCHMARK(BM_BattleFrameNull)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BattleFrameSdl(benchmark::State& state) {
    std::unique_ptr<kite::SdlRenderer> renderer = kite::SdlRenderer::createOffscreen(kWidth, kHeight);
    if (!renderer) {
        state.SkipWithError("no SDL offscreen renderer");
        return;
    }
    battleFrames(state, *renderer, kDrawnFrames);
}
BENCHMARK(BM_BattleFrameSdl)->Iterations(kDrawnFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst battle's whole frame on GL ES, offscreen, llvmpipe on one thread.
void BM_BattleFrameWorstGles(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "1", 1);  // read when the driver loads, on the first context
    std::string why;
    // A surface of the window's size, drawn to straight as a phone's window is.
    std::unique_ptr<kite::EglContext> context = kite::EglContext::create(kWidth, kHeight, why);
    std::unique_ptr<kite::GlesRenderer> renderer =
        context ? kite::GlesRenderer::create({.text = std::make_unique<kite::TtfTextRaster>()}) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no GL ES renderer: " + why).c_str());
        return;
    }
    state.SetLabel(renderer->driverName() + ", LP_NUM_THREADS=1");
    battleFrames(state, *renderer, kDrawnFrames, kWorst, [] { glFinish(); });
}
BENCHMARK(BM_BattleFrameWorstGles)->Iterations(kDrawnFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
