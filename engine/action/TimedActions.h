/*
 * Actions that change a node over a span of time. The constructor stores what was asked for,
 * start() records the node's present state, and update(t) sets a value from the two, so start()
 * has to come before the first update(). Constructors are kept from outside callers, who get their
 * objects from create().
 */
#pragma once
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace kite {

class MoveBy : public TimedAction {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void start(Node* target) override;

  protected:
    // Protected rather than private so that MoveTo can build on it.
    MoveBy(float duration, Vec2 delta) : TimedAction(duration), delta_(delta) {}
    void update(float t) override;
    Vec2 delta_;
    Vec2 from_;
};

// Reuses MoveBy's update() by turning the destination into a delta at start.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, Vec2 destination);
    void start(Node* target) override;

  private:
    // The delta stays empty here because it depends on where the node stands when the action
    // starts.
    MoveTo(float duration, Vec2 destination) : MoveBy(duration, {}), to_(destination) {}
    Vec2 to_;
};

class ScaleTo : public TimedAction {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void start(Node* target) override;

  private:
    ScaleTo(float duration, float sx, float sy) : TimedAction(duration), toX_(sx), toY_(sy) {}
    void update(float t) override;
    // The targets are absolute scales, not factors: going from 2 to 3 passes 2.5 at t = 0.5.
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Rotation in degrees, clockwise.
class RotateBy : public TimedAction {
  public:
    static RotateBy* create(float duration, float degrees);
    void start(Node* target) override;

  private:
    RotateBy(float duration, float degrees) : TimedAction(duration), by_(degrees) {}
    void update(float t) override;
    // by_ is relative to the angle at start, so 90 from 45 ends at 135, and values over 360 make
    // more than a full turn.
    float by_, from_ = 0;
};

// Hides and shows the node `times` times over the duration; when it stops the node's visibility
// is what it was before.
class Blink : public TimedAction {
  public:
    static Blink* create(float duration, int times);
    void start(Node* target) override;
    void stop() override;

  private:
    Blink(float duration, int times) : TimedAction(duration), times_(times) {}
    void update(float t) override;
    int times_;
    // Taken at start() and put back by stop(), whichever half of a blink the action ends in.
    bool wasVisible_ = true;
};

class DelayTime : public TimedAction {
  public:
    static DelayTime* create(float duration);

  private:
    explicit DelayTime(float duration) : TimedAction(duration) {}
    // Nothing to change on the node; only the duration matters, for instance as a gap between the
    // steps of a Sequence.
    void update(float) override {}
};

}  // namespace kite
