/*
 * Runs posted jobs on a fixed set of threads. post() queues a job under the mutex and wakes one
 * thread; work() takes jobs from the front.
 */
#include "engine/render/gles/DecodeWorkers.h"

#include <algorithm>
#include <system_error>

namespace kite {

DecodeWorkers& DecodeWorkers::shared() {
    // hardware_concurrency() may return 0, which becomes 1; 12 cores give 8.
    static DecodeWorkers workers(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
    return workers;
}

DecodeWorkers::DecodeWorkers(unsigned threads) {
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // As many as could be made; with none, every job runs on its caller's thread.
    }
}

DecodeWorkers::~DecodeWorkers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a thread between testing the condition and falling asleep cannot
        // miss the wake-up.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool DecodeWorkers::post(std::function<void()> job) {
    if (threads_.empty()) return false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void DecodeWorkers::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked, so other threads can take jobs meanwhile and a job may itself post. An
        // exception leaving a job would end the process.
        job();
    }
}

}  // namespace kite
