/*
 * Keeps the scene tree: who owns whom, in what order children are drawn, and when a node runs. A
 * parent holds one reference to each child and lists them sorted by z, which insertChild and visit
 * both rely on. Entering and leaving the running scene passes down through onEnter, onEntryDone
 * and onExit, which also resume or pause the node's scheduled calls and actions. Those live in the
 * Director's scheduler and action manager under the node's address, so the destructor has to take
 * them out. Positions come from nodeToParent, multiplied up the parents.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace kite {

Node* Node::create() {
    return autoreleasing(new Node());
}

Node::~Node() {
    Director& d = Director::shared();
    d.scheduler().unscheduleAll(this);
    d.actions().removeAll(this);
    for (Node* child : children_) {
        // Someone else may still hold the child, and must not find a pointer to a dead parent in
        // it.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    // After every child of lower or equal z: equal z keeps the order of arrival.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const Node* n) { return value < n->z_; });
    children_.insert(at, child);
}

void Node::addChild(Node* child, int z, int tag) {
    if (refuseNull(child, "Node::addChild")) return;
    // A second parent would own the child twice and free it under the first; a loop never ends a
    // walk of the tree. Both are the caller's mistake, and a shipped game must live through them.
    for (const Node* n = this; n; n = n->parent_)
        if (n == child) {
            warn("Node::addChild: a node cannot hold itself or one that holds it, ignored");
            return;
        }
    if (child->parent_) {
        warn("Node::addChild: the node already has a parent, ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    if (tag != kNoTag) child->tag_ = tag;
    // One counter for all nodes: childByTag compares these numbers to find the child added first,
    // which the z order of the list does not tell.
    static uint64_t arrivals = 0;
    child->arrival_ = ++arrivals;
    insertChild(child, z);
    // Under a parent that is not running the child waits; the parent's own onEnter will reach it.
    if (running_) {
        child->onEnter();
        child->onEntryDone();
    }
}

void Node::detachChild(Node* child, bool cleanup, bool erase) {
    // The child exits and cleans up while parent_ is still set, so its call-backs can look up the
    // tree. release comes last because it may delete the child. With erase false the caller must
    // take the child off children_ itself.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    if (erase) std::erase(children_, child);
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (refuseNull(child, "Node::removeChild") || child->parent_ != this) return;
    // The child may be the node whose call-back is running; keep it alive until we are done.
    RefPtr<Node> keep(child);
    detachChild(child, cleanup, true);
}

void Node::removeChildren(const std::vector<RefPtr<Node>>& doomed, bool cleanup) {
    bool any = false;
    for (const RefPtr<Node>& child : doomed) {
        // Also skips a child listed twice: the first detachChild has cleared its parent_.
        if (!child || child->parent_ != this) continue;
        detachChild(child.get(), cleanup, false);  // the caller's reference keeps it alive
        any = true;
    }
    // Every child still listed whose parent is no longer this one was detached above.
    if (any) std::erase_if(children_, [this](Node* c) { return c->parent_ != this; });
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // No child with the tag is a question answered, not a null handed in.
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any call-back runs, so a child added by one goes into the fresh
    // list and stays.
    children.swap(children_);
    for (Node* child : children) {
        RefPtr<Node> keep(child);
        detachChild(child, cleanup, false);
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::childByTag(int tag) const {
    // The first child added with the tag, whatever its z.
    Node* found = nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag && (!found || c->arrival_ < found->arrival_)) found = c;
    return found;
}

void Node::reorderChild(Node* child, int z) {
    if (refuseNull(child, "Node::reorderChild") || child->parent_ != this) return;
    // Reinserting puts the child after all others of the same z, even if z has not changed. Its
    // arrival number stays, so childByTag answers as before.
    std::erase(children_, child);
    insertChild(child, z);
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a tree not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

Affine Node::nodeToParent() const {
    float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(radians), s = std::sin(radians);
    // Rotation is clockwise with y up.
    Affine t{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
    float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
    // Shifts the node so that its anchor point lands on position_. Size 100x50, anchor (0.5, 0.5),
    // scale 2, no rotation, position (200, 100): the origin goes to (200 - 100, 100 - 50) = (100,
    // 50).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorld() const {
    Affine t = nodeToParent();
    // The product applies its right side first: the node's own transform, then each parent's, out
    // to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParent() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParent().apply(Rect{0, 0, size_.width, size_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

bool Node::isPointUnclipped(Vec2 world) const {
    // Starts at the parent: a node's own clip is not asked about, only those around it.
    for (const Node* p = parent_; p; p = p->parent_)
        if (p->clipsChildren() && !p->clipRectWorld().contains(world)) return false;
    return true;
}

void Node::onEnter() {
    // A copy that holds references: a call-back may add or remove children, which would upset a
    // walk over children_ itself. The parent_ test then skips those removed meanwhile.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& c : children)
        if (c->parent_ == this) c->onEnter();
    resumeSchedulerAndActions();
    running_ = true;
}

void Node::onEntryDone() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& c : children)
        if (c->parent_ == this) c->onEntryDone();
}

void Node::onExit() {
    // A second call does nothing, and neither does one on a node that never entered.
    if (!running_) return;
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by one of their call-backs is not entered
    // into a node that is leaving.
    running_ = false;
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& c : children)
        if (c->parent_ == this) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& c : children) c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (refuseNull(action, "Node::runAction")) return nullptr;
    // On a node that is not running the action is added paused; onEnter resumes it.
    Director::shared().actions().add(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::shared().actions().removeAll(this);
}
void Node::stopAction(Action* action) {
    if (refuseNull(action, "Node::stopAction")) return;
    Director::shared().actions().remove(action);
}
void Node::stopActionByTag(int tag) {
    Director::shared().actions().removeByTag(tag, this);
}
Action* Node::actionByTag(int tag) const {
    return Director::shared().actions().byTag(tag, const_cast<Node*>(this));
}
size_t Node::runningActionCount() const {
    return Director::shared().actions().count(const_cast<Node*>(this));
}

void Node::schedule(const std::string& key, float interval, std::function<void(float)> callback) {
    Scheduler& s = Director::shared().scheduler();
    s.schedule(this, key, interval, std::move(callback));
    // Same rule as for actions: the call waits for onEnter.
    if (!running_) s.pauseTarget(this);
}

void Node::scheduleUpdate() {
    // The call-back captures a bare this, so it must be unscheduled before the node dies; the
    // destructor sees to it. unschedule("update") stops it earlier.
    schedule("update", 0, [this](float dt) { update(dt); });
}

void Node::unschedule(const std::string& key) {
    Director::shared().scheduler().unschedule(this, key);
}
void Node::unscheduleAllSelectors() {
    Director::shared().scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::shared().scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::pauseSchedulerAndActions() {
    Director::shared().scheduler().pauseTarget(this);
    Director::shared().actions().pause(this);
}

void Node::resumeSchedulerAndActions() {
    Director::shared().scheduler().resumeTarget(this);
    Director::shared().actions().resume(this);
}

void Node::visit(DrawContext& ctx, const Affine& parentToWorld) {
    if (!visible_) return;
    Affine world = parentToWorld * nodeToParent();
    bool clip = clipsChildren();
    // Covers the node's own drawing as well as its children, and must be matched by the popClip at
    // the end.
    if (clip) ctx.renderer.pushClip(clipRectWorld());
    size_t i = 0;
    // children_ is sorted by z, so this loop stops at the first child with z 0 or more. Children
    // at -1, 0 and 2 draw as -1, the node itself, 0, 2.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(ctx, world);
    draw(ctx, world);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world);
    if (clip) ctx.renderer.popClip();
}

}  // namespace kite
