#pragma once
#include "engine/core/KeyRouter.h"
#include "engine/core/TouchRouter.h"
#include "engine/scene/Node.h"

namespace kite {

// A full-window node that can take touches and the Back/Menu keys. Registrations are made when
// the layer enters a running scene (or at once if it is running) and dropped when it exits.
class Layer : public Node, public TouchTarget, public KeyTarget {
  public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }
    // Subclasses build themselves here; false means the layer could not be made.
    virtual bool init();

    void setTouchEnabled(bool enabled, int priority = 0, bool swallows = true);
    bool isTouchEnabled() const { return touchEnabled_; }
    int touchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // Drops the touch registration at once (the layer stays touch-enabled for a later entry).
    void unregisterTouches();

    void onEnter() override;
    void onExit() override;

    RefCounted* touchOwner() override { return this; }
    Node* keyNode() override { return this; }

  protected:
    Layer();
    void registerTouches();

  private:
    bool touchEnabled_ = false;
    bool swallows_ = true;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
};

}  // namespace kite
