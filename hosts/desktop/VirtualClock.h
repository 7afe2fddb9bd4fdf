#pragma once
#include <condition_variable>
#include <mutex>
#include <set>
#include <stop_token>

namespace host {

// Game time as the host's frames count it. The main thread advances it; other threads (the
// simulated payment service) keep appointments at a moment of game time. Advancing past an
// appointment waits until it is kept, so a scripted run that waits a second sees an answer due after
// half a second, however fast it runs.
class VirtualClock {
  public:
    // Moves game time on, then waits for every appointment that has fallen due to be kept.
    void advance(double seconds);
    double now() const;

    // An appointment at `seconds` of game time, made when constructed on the thread that keeps it.
    class Appointment {
      public:
        Appointment(VirtualClock& clock, double seconds);
        ~Appointment();  // kept: the clock may go on
        Appointment(const Appointment&) = delete;
        Appointment& operator=(const Appointment&) = delete;
        // Blocks until the clock reaches the appointment (true) or a stop is requested (false).
        bool wait(std::stop_token stop);

      private:
        VirtualClock& clock_;
        std::multiset<double>::iterator slot_;
    };

  private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    double now_ = 0;
    std::multiset<double> appointments_;  // not yet kept
};

}  // namespace host
