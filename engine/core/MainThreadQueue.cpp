/*
 * Gathers functions under a mutex and runs them in batches on the draining thread.
 */
#include "engine/core/MainThreadQueue.h"

namespace kite {

MainThreadQueue& MainThreadQueue::shared() {
    static auto* queue = new MainThreadQueue();  // lives until the process ends
    return *queue;
}

void MainThreadQueue::push(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The work runs outside the lock, so an item may push() more without deadlock; that waits
        // for the next drain.
        batch.swap(work_);
    }
    for (auto& work : batch) work();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    work_.clear();
}

}  // namespace kite
