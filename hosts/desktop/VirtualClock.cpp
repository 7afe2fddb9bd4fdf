/*
 * A mutex-guarded time and a sorted multiset of due times let threads meet: advance() raises the
 * time, wakes the waiters, then sleeps until the earliest entry left is later than now.
 */
#include "hosts/desktop/VirtualClock.h"

namespace host {

void VirtualClock::advance(double seconds) {
    std::unique_lock lock(mutex_);
    now_ += seconds;
    changed_.notify_all();
    changed_.wait(lock, [&] { return appointments_.empty() || *appointments_.begin() > now_; });
}

double VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

VirtualClock::Appointment::Appointment(VirtualClock& clock, double seconds) : clock_(clock) {
    std::lock_guard lock(clock_.mutex_);
    slot_ = clock_.appointments_.insert(seconds);
}

VirtualClock::Appointment::~Appointment() {
    {
        std::lock_guard lock(clock_.mutex_);
        // Erasing by iterator drops this entry alone; erasing by value would also drop others due
        // at the same moment.
        clock_.appointments_.erase(slot_);
    }
    clock_.changed_.notify_all();
}

bool VirtualClock::Appointment::wait(std::stop_token stop) {
    std::unique_lock lock(clock_.mutex_);
    const double due = *slot_;
    return clock_.changed_.wait(lock, stop, [&] { return clock_.now_ >= due; });
}

}  // namespace host
