#pragma once
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace host {

// Game time as the host's frames count it. The main thread advances it; other threads (the
// simulated payment service) wait for a moment of game time, so a scripted run that waits a
// second sees an answer due after half a second, however fast it runs.
class VirtualClock {
  public:
    void advance(double seconds);
    double now() const;
    // Blocks until the clock reaches `seconds` (true) or a stop is requested (false).
    bool waitUntil(double seconds, std::stop_token stop);

  private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    double now_ = 0;
};

}  // namespace host
