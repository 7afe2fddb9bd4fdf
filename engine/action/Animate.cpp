/*
 * Plays an Animation on a Sprite by turning the action's progress t into a frame index. start()
 * remembers the frame on show, update() changes the picture only when the index changes, and
 * stop() can put the remembered frame back. On a node that is not a Sprite the time still runs but
 * no picture is set.
 */
#include "engine/action/Animate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace kite {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delay) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    a->delay_ = delay;
    a->autorelease();
    return a;
}

Animate* Animate::create(Animation* animation, bool restoreOriginalFrame) {
    if (refuseNull(animation, "Animate::create")) return nullptr;
    return autoreleasing(new Animate(animation, restoreOriginalFrame));
}

void Animate::start(Node* target) {
    TimedAction::start(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->displayFrame() : nullptr;
    // No index equals -1, so the first update sets its frame even when that is frame 0.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    // With 4 frames, t = 0.5 gives index 2, and t = 1 would give 4 but is held at 3. The added
    // 1e-4 stops a product rounded to just under a whole number from showing the earlier frame.
    int n = static_cast<int>(frames.size());
    // The last frame shows through to the end.
    int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n) + 1e-4f));
    if (index != shown_) {
        sprite->setDisplayFrame(frames[index].get());
        shown_ = index;
    }
}

void Animate::stop() {
    if (restore_ && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setDisplayFrame(original_.get());
    TimedAction::stop();
}

}  // namespace kite
