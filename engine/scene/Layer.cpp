/*
 * Keeps what a layer asked for apart from what is registered with the Director's routers. The
 * setters store the request and register only a running layer; onEnter() registers from the stored
 * flags, and onExit() drops both registrations but leaves the flags for the next entry.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace kite {

Layer::Layer() {
    setContentSize(Director::shared().winSize());
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layer::init() {
    return true;
}

void Layer::registerTouches() {
    Director::shared().touches().add(this, touchPriority_, swallows_);
}

void Layer::unregisterTouches() {
    Director::shared().touches().remove(this);
}

void Layer::setTouchEnabled(bool enabled, int priority, bool swallows) {
    touchEnabled_ = enabled;
    touchPriority_ = priority;
    swallows_ = swallows;
    // Removed first, so a layer already registered comes back with the new priority and
    // swallowing.
    unregisterTouches();
    if (enabled && isRunning()) registerTouches();
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // A layer not registered now just keeps the value, which registerTouches() passes on later.
    if (Director::shared().touches().contains(this)) Director::shared().touches().setPriority(this, priority);
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    if (!enabled)
        Director::shared().keys().remove(this);
    else if (isRunning())
        Director::shared().keys().add(this);
}

void Layer::onEnter() {
    // The layer registers before its children, as a screen is built before its buttons.
    if (touchEnabled_) registerTouches();
    if (keypadEnabled_) Director::shared().keys().add(this);
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouches();
    Director::shared().keys().remove(this);
    Node::onExit();
}

}  // namespace kite
