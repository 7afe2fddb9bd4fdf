#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefCounted.h"

namespace kite {

class Node;

// Runs every node's actions once per frame. It holds each node with actions alive, so an action's
// call-back may remove its own node (or a sibling) safely; removed actions are swept after the pass.
class ActionRunner {
  public:
    void add(Action* action, Node* target, bool paused);
    void remove(Action* action);
    void removeAll(Node* target);
    void removeByTag(int tag, Node* target);
    Action* byTag(int tag, Node* target) const;
    size_t count(Node* target) const;
    void pause(Node* target);
    void resume(Node* target);
    void update(float dt);
    void clear();
    size_t targetCount() const { return entries_.size(); }

  private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        std::vector<bool> dead;
        bool paused = false;
        size_t slot = 0;  // its place in order_
    };
    Entry* find(Node* target) const;
    void sweep();
    void sweep(Entry* e);
    // Closes the holes finished entries left in order_ and renumbers the slots.
    void compact();

    // Targets in the order they first got an action. Entries stay put while the pass runs, so the
    // pass walks plain pointers to them; they are freed only by a sweep, which leaves a hole (null)
    // in their slot until the next compaction.
    std::vector<std::unique_ptr<Entry>> order_;
    size_t holes_ = 0;
    std::unordered_map<Node*, Entry*> entries_;  // the same entries by target
    int updating_ = 0;
};

}  // namespace kite
