/*
 * Keeps key targets in the order they were added and passes Back and Menu through one shared
 * dispatch(), which drops the key while no scene runs or a fade is under way.
 */
#include "engine/core/KeyRouter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace kite {

void KeyRouter::add(KeyTarget* target) {
    if (refuseNull(target, "KeyRouter::add")) return;
    // The entry retains the node, so remove() or clear() must come before that node can be
    // destroyed.
    if (!contains(target)) targets_.push_back({target, RefPtr<RefCounted>(target->keyNode())});
}

void KeyRouter::remove(KeyTarget* target) {
    std::erase_if(targets_, [&](const Entry& e) { return e.target == target; });
}

bool KeyRouter::contains(const KeyTarget* target) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](const Entry& e) { return e.target == target; });
}

template <class F>
void KeyRouter::dispatch(F f) {
    Scene* running = Director::shared().runningScene();
    if (!running || Director::shared().isInTransition()) return;
    // A handler may change the registrations (or the scene); the copy keeps every owner alive.
    std::vector<Entry> targets = targets_;
    for (Entry& e : targets) {
        // Checked against the live list each time: a target removed by an earlier handler is
        // skipped, and one added meanwhile waits for the next key.
        if (!contains(e.target) || e.target->keyNode()->scene() != running) continue;
        f(e.target);
    }
}

void KeyRouter::back() {
    dispatch([](KeyTarget* t) { t->onKeyBack(); });
}

void KeyRouter::menu() {
    dispatch([](KeyTarget* t) { t->onKeyMenu(); });
}

}  // namespace kite
