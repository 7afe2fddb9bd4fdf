#include "engine/core/TouchRouter.h"

#include <algorithm>

namespace kite {

void TouchRouter::sort() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler* a, const Handler* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;
    });
}

void TouchRouter::add(TouchTarget* target, int priority, bool swallows) {
    if (contains(target)) return;
    handlers_.push_back(
        new Handler{target, RefPtr<RefCounted>(target->touchOwner()), priority, swallows, nextOrder_++});
    sort();
}

void TouchRouter::remove(TouchTarget* target) {
    for (size_t i = 0; i < handlers_.size(); ++i) {
        Handler* h = handlers_[i];
        if (h->target != target) continue;
        h->removed = true;
        handlers_.erase(handlers_.begin() + static_cast<long>(i));
        std::erase(claimers_, h);
        if (dispatching_)
            graveyard_.push_back(h);
        else
            delete h;
        return;
    }
}

bool TouchRouter::contains(const TouchTarget* target) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler* h) { return h->target == target; });
}

int TouchRouter::priorityOf(const TouchTarget* target) const {
    for (const Handler* h : handlers_)
        if (h->target == target) return h->priority;
    return 0;
}

void TouchRouter::setPriority(TouchTarget* target, int priority) {
    for (Handler* h : handlers_)
        if (h->target == target) h->priority = priority;
    sort();
}

std::vector<TouchRouter::Handler*> TouchRouter::snapshot() const {
    return handlers_;
}

void TouchRouter::endDispatch() {
    if (--dispatching_) return;
    for (Handler* h : graveyard_) delete h;
    graveyard_.clear();
}

void TouchRouter::began(Vec2 location) {
    if (!enabled_) return;
    if (touching_) cancelClaims();  // one finger: a new touch replaces a lost one
    touch_ = {location, location, location};
    touching_ = true;
    claimers_.clear();
    ++dispatching_;
    // The snapshot keeps the handler objects alive (graveyard) even if they unregister meanwhile.
    for (Handler* h : snapshot()) {
        if (h->removed) continue;
        RefPtr<RefCounted> keep = h->owner;
        if (!h->target->onTouchBegan(touch_) || h->removed) continue;
        claimers_.push_back(h);
        if (h->swallows) break;
    }
    endDispatch();
}

void TouchRouter::tellClaimers(void (TouchTarget::*event)(const Touch&), bool last) {
    ++dispatching_;
    std::vector<Handler*> claimers = claimers_;
    if (last) {
        claimers_.clear();
        touching_ = false;
    }
    for (Handler* h : claimers) {
        if (h->removed) continue;
        RefPtr<RefCounted> keep = h->owner;
        (h->target->*event)(touch_);
    }
    endDispatch();
}

void TouchRouter::moved(Vec2 location) {
    if (!enabled_ || !touching_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    tellClaimers(&TouchTarget::onTouchMoved, false);
}

void TouchRouter::ended(Vec2 location) {
    if (!enabled_ || !touching_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    tellClaimers(&TouchTarget::onTouchEnded, true);
}

void TouchRouter::cancelClaims() {
    tellClaimers(&TouchTarget::onTouchCancelled, true);
}

void TouchRouter::setEnabled(bool enabled) {
    if (!enabled && touching_) cancelClaims();
    enabled_ = enabled;
}

void TouchRouter::clear() {
    for (Handler* h : handlers_) delete h;
    for (Handler* h : graveyard_) delete h;
    handlers_.clear();
    graveyard_.clear();
    claimers_.clear();
    touching_ = false;
    enabled_ = true;
}

}  // namespace kite
