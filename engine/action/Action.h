#pragma once
#include "engine/base/RefCounted.h"

namespace kite {

class Node;

// Something that changes a node over time. advance() consumes up to dt seconds and returns the part
// of dt left over once the action has finished, so sequences hand the rest of a frame to the next
// action and end times stay exact.
class Action : public RefCounted {
  public:
    static constexpr int kNoTag = -1;

    virtual void start(Node* target) { target_ = target; }
    virtual float advance(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action finishes or is removed; the action no longer touches its target.
    virtual void stop() { target_ = nullptr; }
    virtual float duration() const { return 0; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;

  private:
    int tag_ = kNoTag;
};

// An action that runs for a fixed time; update(t) sees the progress t from 0 to 1.
class TimedAction : public Action {
  public:
    void start(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    float elapsed() const { return elapsed_; }

  protected:
    explicit TimedAction(float duration) : duration_(duration) {}
    virtual void update(float t) = 0;

  private:
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

// An action that does its work at once.
class InstantAction : public Action {
  public:
    void start(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    virtual void run() = 0;

  private:
    bool done_ = false;
};

}  // namespace kite
