#pragma once
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/scene/Node.h"

// Objects leave the battle in two stages: a rule hides them and stops their actions, and a sweep
// after the pass removes the hidden ones.
namespace sweep {

// Removes, with cleanup, every hidden child of parent. The hidden ones are gathered before any is
// removed, so the child list never changes while it is walked. A null parent has nothing to sweep.
void removeHidden(kite::Node* parent);

// The children of parent that are of type T, held for the length of a pass: what a pass adds (the
// ring of a burst enemy, a dropped item) waits for the next one.
template <class T>
std::vector<kite::RefPtr<T>> snapshot(const kite::Node* parent) {
    std::vector<kite::RefPtr<T>> out;
    out.reserve(parent->children().size());
    for (kite::Node* child : parent->children())
        if (auto* t = dynamic_cast<T*>(child)) out.emplace_back(t);
    return out;
}

// Acts on each child of type T that is still visible when the walk reaches it: one that an earlier
// act has already taken out (a mission completed on the way clears the field) is passed by, so no
// enemy is destroyed, counted or blown up twice.
template <class T, class Act>
void eachVisible(const kite::Node* parent, Act act) {
    for (const kite::RefPtr<T>& t : snapshot<T>(parent))
        if (t->isVisible()) act(*t);
}

}  // namespace sweep
