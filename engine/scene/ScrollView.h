#pragma once
#include "engine/scene/Layer.h"

namespace kite {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

// A vertical window onto a taller container. Content offset y is 0 when the content's bottom sits
// at the view's bottom; dragging moves it between (view height − content height) and 0. Drawing
// and hit-testing of the content are clipped to the view.
class ScrollView : public Layer {
  public:
    static constexpr int kPriority = 0;
    // With an empty container of its own, or with the one given (null: one line, an empty one).
    static ScrollView* create(Size viewSize);
    static ScrollView* create(Size viewSize, Node* container);
    const char* typeName() const override { return "ScrollView"; }

    Node* container() const { return container_; }
    Size viewSize() const { return viewSize_; }
    void setViewSize(Size s) { viewSize_ = s; }
    // The content's size is the container's.
    void setContentSize(Size s) override;
    Size contentSize() const;
    Vec2 contentOffset() const;
    void setContentOffset(Vec2 offset);
    float minOffsetY() const;
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;

  protected:
    bool clipsChildren() const override { return true; }
    Rect clipRectWorld() const override;

  private:
    ScrollView() = default;
    Node* container_ = nullptr;
    Size viewSize_;
    ScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace kite
