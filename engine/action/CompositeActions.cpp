#include "engine/action/CompositeActions.h"

#include "engine/base/Log.h"

namespace kite {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    // A step made from missing content is left out; the rest still run in order.
    for (Action* a : actions)
        if (!refuseNull(a, "Sequence::create")) s->actions_.emplace_back(a);
    s->autorelease();
    return s;
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    started_ = false;
}

float Sequence::advance(float dt) {
    RefPtr<Action> self(this);  // a call-back inside may stop and drop this sequence
    while (index_ < actions_.size()) {
        Action* current = actions_[index_].get();
        if (!started_) {
            current->start(target_);
            started_ = true;
        }
        dt = current->advance(dt);
        if (!target_) return 0;  // stopped from inside
        if (!current->isDone()) return 0;
        current->stop();
        ++index_;
        started_ = false;
    }
    return dt;
}

void Sequence::stop() {
    if (index_ < actions_.size() && started_) actions_[index_]->stop();
    Action::stop();
}

float Sequence::duration() const {
    float total = 0;
    for (auto& a : actions_) total += a->duration();
    return total;
}

RepeatForever* RepeatForever::create(Action* action) {
    if (refuseNull(action, "RepeatForever::create")) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    r->autorelease();
    return r;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}

float RepeatForever::advance(float dt) {
    RefPtr<Action> self(this);
    // An action that takes no time restarts once per frame, not endlessly.
    bool restarted = false;
    for (;;) {
        dt = inner_->advance(dt);
        if (!target_ || !inner_->isDone()) return 0;
        if (restarted && inner_->duration() <= 0) return 0;
        inner_->stop();
        inner_->start(target_);
        restarted = true;
        if (dt <= 0) return 0;
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace kite
