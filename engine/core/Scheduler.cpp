#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"

namespace kite {
namespace {
// Frame times add up in floating point; a timer due within this much of now counts as due.
constexpr double kEpsilon = 1e-7;
}  // namespace

Scheduler::Timer* Scheduler::find(RefCounted* target, const std::string& key) const {
    for (auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(RefCounted* target, const std::string& key, float interval, Callback callback) {
    if (refuseNull(target, "Scheduler::schedule")) return;
    if (!callback) {
        warn("Scheduler::schedule: %s has nothing to call, ignored", key.c_str());
        return;
    }
    if (Timer* old = find(target, key)) kill(*old);
    timers_.push_back(std::make_unique<Timer>(
        Timer{target, key, interval, now_ + interval, nextOrder_++, std::move(callback)}));
    ++live_[target];
    if (!firing_) sweep();
}

void Scheduler::unschedule(RefCounted* target, const std::string& key) {
    if (Timer* t = find(target, key)) kill(*t);
    if (!firing_) sweep();
}

void Scheduler::kill(Timer& timer) {
    timer.dead = true;
    const auto it = live_.find(timer.target);
    assert(it != live_.end());
    if (--it->second == 0) live_.erase(it);
}

void Scheduler::unscheduleAll(RefCounted* target) {
    paused_.erase(target);
    if (!live_.count(target)) return;
    for (auto& t : timers_)
        if (t->target == target && !t->dead) kill(*t);
    if (!firing_) sweep();
}

bool Scheduler::isScheduled(RefCounted* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

uint64_t Scheduler::fireCount(RefCounted* target, const std::string& key) const {
    Timer* t = find(target, key);
    return t ? t->fired : 0;
}

void Scheduler::pauseTarget(RefCounted* target) {
    paused_[target] = 1;
}
void Scheduler::resumeTarget(RefCounted* target) {
    paused_.erase(target);
}
bool Scheduler::isTargetPaused(RefCounted* target) const {
    return paused_.count(target) != 0;
}

void Scheduler::sweep() {
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
}

bool Scheduler::isUsableStep(double dt) {
    return std::isfinite(dt) && dt >= 0;
}

void Scheduler::fire(Timer& timer, float dt) {
    // The call-back may remove its own node, or replace its own timer: both stay until it returns.
    RefPtr<RefCounted> keep(timer.target);
    auto callback = timer.callback;
    callback(dt);
}

void Scheduler::tick(double dt) {
    if (!isUsableStep(dt)) {
        warn("Scheduler: ignored a tick of %g s", dt);
        return;
    }
    dt = std::min(dt, kMaxCatchUp);
    const double end = now_ + dt;
    ++firing_;

    // A paused target's timers keep their distance to due: they do not catch up on resume.
    for (auto& t : timers_)
        if (!t->dead && isTargetPaused(t->target)) t->due += dt;

    // Per-frame updates first, in scheduling order; then interval timers in time order.
    now_ = end;
    size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->interval > 0 || isTargetPaused(t->target)) continue;
        t->due = end;
        ++t->fired;
        fire(*t, static_cast<float>(dt));
    }

    // Every firing that falls inside this frame, in time order; a timer may fire more than once.
    struct Firing {
        double at;
        uint64_t order;
        Timer* timer;
    };
    std::vector<Firing> firings;
    for (auto& t : timers_) {
        if (t->dead || t->interval <= 0 || isTargetPaused(t->target)) continue;
        for (double at = t->due; at <= end + kEpsilon; at += t->interval)
            firings.push_back({at, t->order, t.get()});
    }
    std::sort(firings.begin(), firings.end(), [](const Firing& x, const Firing& y) {
        if (std::abs(x.at - y.at) > kEpsilon) return x.at < y.at;
        return x.order < y.order;
    });
    for (const Firing& f : firings) {
        Timer* t = f.timer;
        if (t->dead || isTargetPaused(t->target)) continue;
        now_ = f.at;
        t->due = f.at + t->interval;
        ++t->fired;
        fire(*t, static_cast<float>(t->interval));
    }
    now_ = end;
    --firing_;
    if (!firing_) sweep();
}

void Scheduler::clear() {
    timers_.clear();
    paused_.clear();
    live_.clear();
    now_ = 0;
}

}  // namespace kite
