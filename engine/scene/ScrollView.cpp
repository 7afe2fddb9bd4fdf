/*
 * Scrolls by moving a container child inside a fixed view. A touch's vertical movement goes to
 * setContentOffset, which clamps it, places the container and tells the delegate. Node's own size
 * is set from the view, while the content size asked for here is the container's.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace kite {

ScrollView* ScrollView::create(Size viewSize) {
    return create(viewSize, Node::create());
}

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    if (refuseNull(container, "ScrollView::create")) container = Node::create();
    auto* v = new ScrollView();
    v->viewSize_ = viewSize;
    // Qualified, because the override forwards to container_, which is still null here.
    v->Node::setContentSize(viewSize);
    v->container_ = container;
    v->container_->setAnchorPoint({0, 0});
    v->container_->setPosition(0, 0);
    v->addChild(v->container_);
    v->setTouchEnabled(true, kPriority, false);
    v->autorelease();
    return v;
}

void ScrollView::setContentSize(Size s) {
    if (container_) container_->setContentSize(s);
}

Size ScrollView::contentSize() const {
    return container_ ? container_->contentSize() : Size{};
}

Vec2 ScrollView::contentOffset() const {
    return container_->position();
}

float ScrollView::minOffsetY() const {
    // A view 200 high over content 500 high gives -300. Shorter content gives 0, which keeps the
    // clamp's range valid and the content still.
    return std::min(0.f, viewSize_.height - contentSize().height);
}

void ScrollView::setContentOffset(Vec2 offset) {
    offset.y = std::clamp(offset.y, minOffsetY(), 0.f);
    offset.x = 0;
    container_->setPosition(offset);
    // Told on each call, even when clamping left the offset unchanged.
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Rect ScrollView::clipRectWorld() const {
    return nodeToWorld().apply(Rect{0, 0, viewSize_.width, viewSize_.height});
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    return isVisibleInTree() && clipRectWorld().contains(touch.location);
}

void ScrollView::onTouchMoved(const Touch& touch) {
    Vec2 offset = contentOffset();
    offset.y += touch.location.y - touch.previousLocation.y;
    setContentOffset(offset);
}

}  // namespace kite
