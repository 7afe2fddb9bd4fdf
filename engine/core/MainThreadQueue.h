#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kite {

// Work handed to the main thread from any thread; the Director runs it at the start of a frame.
class MainThreadQueue {
  public:
    static MainThreadQueue& shared();
    void push(std::function<void()> work);
    // Runs everything queued so far, in order. Main thread only.
    void drain();
    size_t pending() const;
    void clear();
    // The thread that drains the queue. It changes when the platform hands the game a new thread
    // (a recreated activity brings a new GL thread), while other threads may be asking.
    void setMainThread(std::thread::id id) { main_.store(id); }
    bool isMainThread() const { return std::this_thread::get_id() == main_.load(); }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
    std::atomic<std::thread::id> main_{std::this_thread::get_id()};
};

}  // namespace kite
