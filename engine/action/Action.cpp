#include "engine/action/Action.h"

#include <algorithm>

namespace kite {
namespace {
// Frame times add up in floating point; finishing within this much of the end counts as finished.
constexpr float kEpsilon = 1e-5f;
}  // namespace

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

float TimedAction::advance(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kEpsilon >= duration_) {
        float leftover = std::max(0.f, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return leftover;
    }
    update(duration_ > 0 ? elapsed_ / duration_ : 1.f);
    return 0;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

float InstantAction::advance(float dt) {
    if (!done_) {
        done_ = true;
        run();
    }
    return dt;
}

}  // namespace kite
