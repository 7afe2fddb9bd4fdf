#pragma once
#include <vector>

#include "engine/action/Action.h"
#include "engine/assets/SpriteFrame.h"

namespace kite {

// Frames shown one after another, each for `delay` seconds.
class Animation : public RefCounted {
  public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delay);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delay() const { return delay_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
};

// Runs an animation on a Sprite: frame i shows from i × delay.
class Animate : public TimedAction {
  public:
    // nullptr (and a log line) for a null animation (its frames were missing).
    static Animate* create(Animation* animation, bool restoreOriginalFrame = false);
    void start(Node* target) override;
    void stop() override;
    Animation* animation() const { return animation_.get(); }

  private:
    Animate(Animation* a, bool restore) : TimedAction(a->duration()), animation_(a), restore_(restore) {}
    void update(float t) override;
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    bool restore_;
    int shown_ = -1;
};

}  // namespace kite
