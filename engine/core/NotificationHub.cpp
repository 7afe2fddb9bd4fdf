/*
 * Calls matching observers in post() and tolerates changes made by their handlers. Removal only
 * marks an observer; sweep() erases marked and dead ones once no post is running. The alive token
 * tells when a target is gone without touching its pointer.
 */
#include "engine/core/NotificationHub.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/core/MainThreadQueue.h"

namespace kite {

void NotificationHub::addObserver(RefCounted* target, const std::string& name, Handler handler) {
    if (refuseNull(target, "NotificationHub::addObserver") || isObserving(target, name)) return;
    observers_.push_back(std::make_shared<Observer>(
        Observer{target, target->aliveToken(), name, std::make_shared<Handler>(std::move(handler))}));
}

void NotificationHub::removeObserver(RefCounted* target, const std::string& name) {
    for (auto& o : observers_)
        if (o->target == target && o->name == name) o->removed = true;
    sweep();
}

void NotificationHub::removeAllObservers(RefCounted* target) {
    for (auto& o : observers_)
        if (o->target == target) o->removed = true;
    sweep();
}

bool NotificationHub::isObserving(RefCounted* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const auto& o) {
        // The token check keeps a new object at a reused address from being taken for the
        // destroyed one.
        return !o->removed && o->alive->load() && o->target == target && o->name == name;
    });
}

void NotificationHub::post(const std::string& name) {
    // A counter rather than a flag, because a handler may post again: only the outermost post()
    // sweeps.
    ++posting_;
    // The copy shares the observers, so removal marks are seen during the loop, while newly added
    // observers wait for the next post.
    auto observers = observers_;
    for (auto& o : observers) {
        if (o->removed || !o->alive->load() || o->name != name) continue;
        auto handler = o->handler;
        (*handler)();
    }
    --posting_;
    sweep();
}

void NotificationHub::postOnMainThread(const std::string& name) {
    // The name is copied but the hub is not, so the hub must outlive the queued work.
    MainThreadQueue::shared().push([this, name] { post(name); });
}

void NotificationHub::sweep() {
    if (posting_) return;
    std::erase_if(observers_, [](const auto& o) { return o->removed || !o->alive->load(); });
}

size_t NotificationHub::observerCount() const {
    return std::count_if(observers_.begin(), observers_.end(),
                         [](const auto& o) { return !o->removed && o->alive->load(); });
}

}  // namespace kite
