// One save commit as the end of a battle makes it: a handful of numbers and flags of the record
// changed, then one flush that syncs them to the disk before it returns. The store holds a played
// game's worth of keys. Reports the median and the 99th percentile of single commits (goal: median
// below 1 ms). The store lives in WYRMWING_BENCH_DIR when set (to measure a given disk), else in
// the temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Quantile.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCommits = 2000;
constexpr int kSavedLevels = 20;
// What a battle's end writes.
constexpr std::array<const char*, 8> kBattleEndKeys{"gold",        "diamond",          "level3_star",
                                                    "level4_open", "killCount",        "battleCount",
                                                    "petExp",      "achieve5_progress"};

void BM_SaveCommit(benchmark::State& state) {
    const char* where = getenv("WYRMWING_BENCH_DIR");
    std::string pattern =
        ((where ? fs::path(where) : fs::temp_directory_path()) / "store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no folder for the store");
        return;
    }
    const fs::path folder = pattern;
    {
        std::unique_ptr<kite::KeyValueStore> store =
            kite::KeyValueStore::open((folder / "wyrmwing.db").string());
        if (!store) {
            state.SkipWithError("the store did not open");
            return;
        }
        // A played game's record: every level's stars and locks, the weapons, the achievements.
        for (int level = 0; level < kSavedLevels; ++level) {
            store->setInt("level" + std::to_string(level) + "_star", level % 4);
            store->setBool("level" + std::to_string(level) + "_open", true);
            store->setInt("achieve" + std::to_string(level) + "_progress", level * 7);
            store->setInt("bulletLevel" + std::to_string(level), level);
        }
        store->setString("dragonName", "ember");
        if (!store->flush()) state.SkipWithError("the first flush failed");

        std::vector<double> us;
        us.reserve(kCommits);
        int round = 0;
        for (auto _ : state) {
            ++round;
            const auto t0 = Clock::now();
            for (size_t i = 0; i < kBattleEndKeys.size(); ++i)
                store->setInt(kBattleEndKeys[i], round * 31 + static_cast<int>(i));
            const bool kept = store->flush();
            const auto t1 = Clock::now();
            if (!kept) {
                state.SkipWithError("a commit failed");
                break;
            }
            const double took = std::chrono::duration<double>(t1 - t0).count();
            state.SetIterationTime(took);
            us.push_back(took * 1e6);
        }
        if (!us.empty()) {
            state.counters["median_us"] = bench::quantile(us, 0.5);
            state.counters["p99_us"] = bench::quantile(us, 0.99);
        }
        store.reset();
        // What was committed last is what a new start reads.
        store = kite::KeyValueStore::open((folder / "wyrmwing.db").string());
        if (!store || store->getInt("gold") != round * 31)
            state.SkipWithError("the last commit did not come back");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_SaveCommit)->Iterations(kCommits)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
