#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace kite {

Place* Place::create(Vec2 position) {
    return autoreleasing(new Place(position));
}
void Place::run() {
    if (target_) target_->setPosition(position_);
}

Show* Show::create(bool visible) {
    return autoreleasing(new Show(visible));
}
void Show::run() {
    if (target_) target_->setVisible(visible_);
}

CallFunc* CallFunc::create(Callback callback) {
    return autoreleasing(new CallFunc(std::move(callback)));
}
void CallFunc::run() {
    // Keep the node alive for the call even if the call-back removes it from its parent.
    RefPtr<Node> keep(target_);
    if (callback_ && target_) callback_(target_);
}

}  // namespace kite
