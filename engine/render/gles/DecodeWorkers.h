#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kite {

// A fixed set of threads that run queued jobs in order, made on the first job and kept for the
// process's life. Fixed, because every new thread would bring its own malloc arena: a thread a
// decode would leave a long run's memory creeping up arena by arena.
class DecodeWorkers {
  public:
    static constexpr unsigned kMaxThreads = 8;

    // The process's workers: as many as the machine has cores, at most kMaxThreads.
    static DecodeWorkers& shared();
    explicit DecodeWorkers(unsigned threads);
    ~DecodeWorkers();  // waits for the jobs running; those not yet started are dropped
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    // False when there is no thread to run it (none could be made): run it yourself.
    bool post(std::function<void()> job);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kite
