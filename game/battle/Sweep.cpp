/*
 * Drops a node's invisible direct children in one batch, holding a reference to each until the
 * removal is done.
 */
#include "game/battle/Sweep.h"

#include <vector>

#include "engine/scene/Node.h"

namespace sweep {

void removeHidden(kite::Node* parent) {
    if (!parent) return;
    std::vector<kite::RefPtr<kite::Node>> hidden;
    for (kite::Node* child : parent->children())
        if (!child->isVisible()) hidden.emplace_back(child);
    parent->removeChildren(hidden, true);
}

}  // namespace sweep
