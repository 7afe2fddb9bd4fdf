#pragma once
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace kite {

// Runs actions one after another; time left over by one goes to the next in the same frame.
// Null steps are left out with a log line.
class Sequence : public Action {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void start(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }
    void stop() override;
    float duration() const override;

  private:
    Sequence() = default;
    std::vector<RefPtr<Action>> actions_;
    size_t index_ = 0;
    bool started_ = false;
};

// Restarts its action each time it finishes, for ever.
class RepeatForever : public Action {
  public:
    // nullptr (and a log line) for a null action.
    static RepeatForever* create(Action* action);
    void start(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    RepeatForever() = default;
    RefPtr<Action> inner_;
};

}  // namespace kite
