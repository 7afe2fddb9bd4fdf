#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"

namespace kite {

struct Touch {
    Vec2 location;       // design points, origin bottom left
    Vec2 startLocation;  // where the touch began
    Vec2 previousLocation;
};

// Something that takes targeted touches (layers, menus, scroll views).
class TouchTarget {
  public:
    virtual ~TouchTarget() = default;
    // Return true to claim the touch: then its moves and its end come here.
    virtual bool onTouchBegan(const Touch&) { return false; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    // The touch will not end here (a new first touch replaced it, a transition began): undo what
    // the begin showed and act on nothing.
    virtual void onTouchCancelled(const Touch&) {}
    // The object that owns this target, kept alive while it is registered.
    virtual RefCounted* touchOwner() = 0;
};

// One finger. Lower priority numbers go first; at equal priority the handler registered last goes
// first. A claim by a swallowing handler stops the touch there. Handlers may register or unregister
// while a touch is being dispatched.
class TouchRouter {
  public:
    void add(TouchTarget* target, int priority, bool swallows);
    void remove(TouchTarget* target);
    bool contains(const TouchTarget* target) const;
    int priorityOf(const TouchTarget* target) const;  // 0 when not registered
    void setPriority(TouchTarget* target, int priority);

    void began(Vec2 location);
    void moved(Vec2 location);
    void ended(Vec2 location);
    // The platform took the touch away: claimers hear onTouchCancelled.
    void cancelled();
    // While disabled (a scene transition) nothing is dispatched; a touch in progress is cancelled.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isTouching() const { return touching_; }
    void clear();

  private:
    // Held by value; dispatch walks a copy, and a copied handler still acts only while a handler
    // with its id is registered, so handlers may come and go during a dispatch.
    struct Handler {
        TouchTarget* target;
        RefPtr<RefCounted> owner;  // keeps the target alive while it is registered or dispatched to
        int priority;
        bool swallows;
        unsigned long id;  // also the order of registration
    };
    void sort();
    bool isRegistered(unsigned long id) const;
    // Hands the touch to the handlers that claimed it; the last event of a touch ends it first.
    void tellClaimers(void (TouchTarget::*event)(const Touch&), bool last);

    std::vector<Handler> handlers_;
    std::vector<Handler> claimers_;
    Touch touch_;
    bool touching_ = false;
    bool enabled_ = true;
    unsigned long nextId_ = 0;
};

}  // namespace kite
