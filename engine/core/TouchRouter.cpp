/*
 * Offers each new touch to the registered handlers in sorted order, then sends its later events to
 * those that claimed it. began() fills claimers_; moved(), ended() and cancelled() reach them
 * through tellClaimers(). Callbacks may change the registrations, so dispatch walks copies and
 * looks each handler's id up again before calling it.
 */
#include "engine/core/TouchRouter.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

void TouchRouter::sort() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler& a, const Handler& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        // Ids grow with each registration, so at equal priority id 7 comes before id 3.
        return a.id > b.id;
    });
}

void TouchRouter::add(TouchTarget* target, int priority, bool swallows) {
    // A target already registered keeps its priority and swallow flag; only setPriority() changes
    // the former.
    if (refuseNull(target, "TouchRouter::add") || contains(target)) return;
    handlers_.push_back({target, RefPtr<RefCounted>(target->touchOwner()), priority, swallows, nextId_++});
    sort();
}

void TouchRouter::remove(TouchTarget* target) {
    std::erase_if(handlers_, [&](const Handler& h) { return h.target == target; });
    std::erase_if(claimers_, [&](const Handler& h) { return h.target == target; });
}

bool TouchRouter::contains(const TouchTarget* target) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.target == target; });
}

// Asks by id, not by target: one removed and added again during a dispatch has a new id, so its
// old copied handler stays silent.
bool TouchRouter::isRegistered(unsigned long id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; });
}

int TouchRouter::priorityOf(const TouchTarget* target) const {
    for (const Handler& h : handlers_)
        if (h.target == target) return h.priority;
    return 0;
}

void TouchRouter::setPriority(TouchTarget* target, int priority) {
    for (Handler& h : handlers_)
        if (h.target == target) h.priority = priority;
    sort();
}

void TouchRouter::began(Vec2 location) {
    if (!enabled_) return;
    // Must run before touch_ is overwritten, so that the old claimers are cancelled with the old
    // touch's positions.
    if (touching_) cancelled();  // one finger: a new touch replaces a lost one
    touch_ = {location, location, location};
    touching_ = true;
    claimers_.clear();
    // The copy holds every owner, so a handler that unregisters meanwhile stays alive to the end.
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        if (!isRegistered(h.id)) continue;
        // The second check drops a handler that unregistered itself inside onTouchBegan: even if
        // it returned true it neither claims nor swallows.
        if (!h.target->onTouchBegan(touch_) || !isRegistered(h.id)) continue;
        claimers_.push_back(h);
        if (h.swallows) break;
    }
}

void TouchRouter::tellClaimers(void (TouchTarget::*event)(const Touch&), bool last) {
    std::vector<Handler> claimers = claimers_;
    // The touch is over before the callbacks run, so one that calls cancelled() or
    // setEnabled(false) finds nothing in progress and no claimer hears a second ending.
    if (last) {
        claimers_.clear();
        touching_ = false;
    }
    for (const Handler& h : claimers)
        if (isRegistered(h.id)) (h.target->*event)(touch_);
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

void TouchRouter::cancelled() {
    if (!touching_) return;
    tellClaimers(&TouchTarget::onTouchCancelled, true);
}

void TouchRouter::setEnabled(bool enabled) {
    // Once disabled, moved() and ended() return early, so claimers must hear of the ending here.
    if (!enabled) cancelled();
    enabled_ = enabled;
}

// Claimers are told nothing, unlike in cancelled(). nextId_ keeps counting, so a handler copied
// earlier cannot match a later registration.
void TouchRouter::clear() {
    handlers_.clear();
    claimers_.clear();
    touching_ = false;
    enabled_ = true;
}

}  // namespace kite
