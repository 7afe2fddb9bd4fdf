#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class RefCounted;

// Per-frame updates and interval timers for targets (nodes). An interval timer keeps its nominal
// rate: it fires once for every whole interval elapsed, carrying the remainder, and all timers fire
// in time order (ties in the order scheduled). A frame longer than maxCatchUp only counts as
// maxCatchUp: after a stall the game does not race to catch up.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr double kMaxCatchUp = 0.25;

    // interval 0 = every frame (dt = the frame's time). Scheduling an existing key replaces it.
    void schedule(RefCounted* target, const std::string& key, float interval, Callback callback);
    void unschedule(RefCounted* target, const std::string& key);
    void unscheduleAll(RefCounted* target);
    bool isScheduled(RefCounted* target, const std::string& key) const;
    // How often the timer has fired since it was scheduled (0 when it is not scheduled).
    uint64_t fireCount(RefCounted* target, const std::string& key) const;

    void pauseTarget(RefCounted* target);
    void resumeTarget(RefCounted* target);
    bool isTargetPaused(RefCounted* target) const;

    // A time that is NaN, infinite or negative is ignored with a log line: it would stop the clock.
    void tick(double dt);
    static bool isUsableStep(double dt);
    double now() const { return now_; }
    void clear();

  private:
    struct Timer {
        RefCounted* target;
        std::string key;
        double interval;
        double due;
        uint64_t order;
        Callback callback;
        uint64_t fired = 0;
        bool dead = false;
    };
    Timer* find(RefCounted* target, const std::string& key) const;
    void fire(Timer& timer, float dt);
    void kill(Timer& timer);
    void sweep();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<RefCounted*, int> paused_;
    // Live timers by target: most removed nodes have none, and their cleanup need not walk the rest.
    std::unordered_map<RefCounted*, int> live_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
    int firing_ = 0;
};

}  // namespace kite
