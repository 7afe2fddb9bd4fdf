#pragma once
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace kite {

class Place : public InstantAction {
  public:
    static Place* create(Vec2 position);

  private:
    explicit Place(Vec2 p) : position_(p) {}
    void run() override;
    Vec2 position_;
};

class Show : public InstantAction {
  public:
    static Show* create(bool visible = true);

  private:
    explicit Show(bool visible) : visible_(visible) {}
    void run() override;
    bool visible_;
};

// Calls back with the node the action runs on. The call-back may remove that node, or others.
class CallFunc : public InstantAction {
  public:
    using Callback = std::function<void(Node*)>;
    static CallFunc* create(Callback callback);

  private:
    explicit CallFunc(Callback c) : callback_(std::move(c)) {}
    void run() override;
    Callback callback_;
};

}  // namespace kite
