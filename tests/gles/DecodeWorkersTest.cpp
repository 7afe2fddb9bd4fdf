// The decode workers: a fixed set of threads, jobs run off the caller's thread, and a running job
// waited for when the workers go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/render/gles/DecodeWorkers.h"

namespace kite {
namespace {

TEST(DecodeWorkers, RunEveryJobOnTheirOwnFewThreads) {
    DecodeWorkers workers(2);
    std::mutex mutex;
    std::set<std::thread::id> ran;
    std::atomic<int> done = 0;
    std::promise<void> all;
    constexpr int kJobs = 50;
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_TRUE(workers.post([&] {
            {
                std::lock_guard lock(mutex);
                ran.insert(std::this_thread::get_id());
            }
            if (++done == kJobs) all.set_value();
        }));
    }
    all.get_future().wait();
    EXPECT_LE(ran.size(), 2u);
    EXPECT_FALSE(ran.contains(std::this_thread::get_id()));

    DecodeWorkers none(0);
    EXPECT_FALSE(none.post([] {})) << "no thread: the caller runs the job itself";
}

// Workers that go while a job runs wait for it (it may be writing into what its poster holds).
TEST(DecodeWorkers, GoingAwayWaitsForTheRunningJob) {
    auto workers = std::make_unique<DecodeWorkers>(1);
    std::promise<void> started, release;
    std::atomic<bool> finished = false;
    workers->post([&] {
        started.set_value();
        release.get_future().wait();
        finished = true;
    });
    for (int i = 0; i < 10; ++i) workers->post([] {});
    started.get_future().wait();
    std::atomic<bool> gone = false;
    std::thread closer([&] {
        workers.reset();
        gone = true;
    });
    // Time enough for workers that did not wait to be gone; waiting ones stay until the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(gone) << "the workers went with a job still running";
    release.set_value();
    closer.join();
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace kite
