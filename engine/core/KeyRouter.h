#pragma once
#include <vector>

#include "engine/base/RefCounted.h"

namespace kite {

class Node;

class KeyTarget {
  public:
    virtual ~KeyTarget() = default;
    virtual void onKeyBack() {}
    virtual void onKeyMenu() {}
    virtual Node* keyNode() = 0;  // the node that owns this target
};

// The Back and Menu keys go to every keypad-enabled layer of the running scene, in the order they
// enabled the keypad.
class KeyRouter {
  public:
    void add(KeyTarget* target);
    void remove(KeyTarget* target);
    bool contains(const KeyTarget* target) const;
    void back();
    void menu();
    void clear() { targets_.clear(); }

  private:
    template <class F>
    void dispatch(F f);
    struct Entry {
        KeyTarget* target;
        RefPtr<RefCounted> owner;
    };
    std::vector<Entry> targets_;
};

}  // namespace kite
