#pragma once

namespace kite {
class Node;
}

// Objects leave the battle in two stages: a rule hides them and stops their actions, and a sweep
// after the pass removes the hidden ones.
namespace sweep {

// Removes, with cleanup, every hidden child of parent. The hidden ones are gathered before any is
// removed, so the child list never changes while it is walked. A null parent has nothing to sweep.
void removeHidden(kite::Node* parent);

}  // namespace sweep
