#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"

namespace kite {

class Action;
class Renderer;
class Scene;

// What a draw pass carries down the tree.
struct DrawContext {
    Renderer& renderer;
    float sceneAlpha = 1;  // cross-fades dim whole scenes
};

// The scene-graph node: a transform, children in z-order, actions and schedules.
// A parent owns its children (it holds a reference to each).
class Node : public RefCounted {
  public:
    static constexpr int kNoTag = -1;

    static Node* create();
    ~Node() override;
    // For tree dumps and tests: the engine class name.
    virtual const char* typeName() const { return "Node"; }

    // Tree. Children draw in z-order; equal z in order of arrival.
    void addChild(Node* child, int z = 0, int tag = kNoTag);
    // cleanup stops the child's actions and schedules (and its children's).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    // Removes many children at once, as removeChild would one by one, but in one pass over the
    // children (a battle drops hundreds of shots an update). Nodes that are not children are skipped.
    void removeChildren(const std::vector<RefPtr<Node>>& doomed, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* childByTag(int tag) const;
    const std::vector<Node*>& children() const { return children_; }
    Node* parent() const { return parent_; }
    Scene* scene() const;
    void reorderChild(Node* child, int z);

    // Properties.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float degrees) { rotation_ = degrees; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    Rgb color() const { return color_; }
    void setColor(Rgb c) { color_ = c; }
    uint8_t opacity() const { return opacity_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }

    // Geometry. The bounding box is in the parent's space.
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Vec2 convertToWorld(Vec2 local) const { return nodeToWorld().apply(local); }
    Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorld().inverse().apply(world); }
    Rect boundingBox() const;
    // The node and every ancestor are visible.
    bool isVisibleInTree() const;
    // The world point is not clipped away by any ancestor (a scroll view shows only its view).
    bool isPointUnclipped(Vec2 world) const;

    // Lifecycle. onExit may run twice on one node; it must stay harmless.
    virtual void onEnter();
    virtual void onEntryDone();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();

    // Actions: they run while the node is in a running scene.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t runningActionCount() const;

    // Schedules: an interval of 0 runs every frame.
    void schedule(const std::string& key, float interval, std::function<void(float)> callback);
    void scheduleUpdate();  // calls update(dt) every frame
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    bool isScheduled(const std::string& key) const;
    virtual void update(float) {}

    // Pausing a node pauses its actions and schedules together.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Drawing.
    void visit(DrawContext& ctx, const Affine& parentToWorld);
    virtual void draw(DrawContext&, const Affine& /*world*/) {}

  protected:
    Node() = default;
    // Clip rect in world coordinates for nodes that clip their children (scroll views).
    virtual bool clipsChildren() const { return false; }
    virtual Rect clipRectWorld() const { return {}; }

  private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup, bool erase);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    Vec2 position_, anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool flipX_ = false, flipY_ = false;
    Rgb color_ = kWhite;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    int tag_ = kNoTag;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
};

}  // namespace kite
