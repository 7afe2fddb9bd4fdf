/*
 * Moves, scales, turns and blinks a node from its state at start(). Each update computes the value
 * afresh from that start and t, not from the last frame's result, so rounding does not pile up,
 * and a change made to the same property meanwhile is overwritten. start() reads the target
 * directly and needs a real node, while the updates do nothing without one.
 */
#include "engine/action/TimedActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace kite {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleasing(new MoveBy(duration, delta));
}

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    from_ = target->position();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(from_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, Vec2 destination) {
    return autoreleasing(new MoveTo(duration, destination));
}

void MoveTo::start(Node* target) {
    MoveBy::start(target);
    // Needs the from_ that MoveBy::start has just recorded: from (10, 0) to (30, 0) gives a delta
    // of (20, 0). Worked out at each start, so a repeated run sets off from wherever the node then
    // is.
    delta_ = to_ - from_;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleasing(new ScaleTo(duration, sx, sy));
}

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleasing(new RotateBy(duration, degrees));
}

void RotateBy::start(Node* target) {
    TimedAction::start(target);
    from_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}

Blink* Blink::create(float duration, int times) {
    // At least one blink, since update() divides by the count.
    return autoreleasing(new Blink(duration, times > 0 ? times : 1));
}

void Blink::start(Node* target) {
    TimedAction::start(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // At t = 1 the remainder can be 0, which would hide the node, so a finished blink changes
    // nothing more.
    if (!target_ || isDone()) return;
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5: t = 0.1 hides, t = 0.3 shows, t = 0.6 hides again.
    float slice = 1.f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(wasVisible_);
    TimedAction::stop();
}

DelayTime* DelayTime::create(float duration) {
    return autoreleasing(new DelayTime(duration));
}

}  // namespace kite
