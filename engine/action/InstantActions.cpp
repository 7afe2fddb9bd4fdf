#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace kite {

Place* Place::create(Vec2 position) {
    auto* a = new Place(position);
    a->autorelease();
    return a;
}
void Place::run() {
    if (target_) target_->setPosition(position_);
}

Show* Show::create(bool visible) {
    auto* a = new Show(visible);
    a->autorelease();
    return a;
}
void Show::run() {
    if (target_) target_->setVisible(visible_);
}

CallFunc* CallFunc::create(Callback callback) {
    auto* a = new CallFunc(std::move(callback));
    a->autorelease();
    return a;
}
void CallFunc::run() {
    // Keep the node alive for the call even if the call-back removes it from its parent.
    RefPtr<Node> keep(target_);
    if (callback_ && target_) callback_(target_);
}

}  // namespace kite
