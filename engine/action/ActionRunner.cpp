/*
 * Steps the actions of many nodes once per update and lets them be removed at almost any moment,
 * even from inside a step. Removal marks an action dead and stops it; a sweep later erases the
 * marked ones and drops entries left without actions. updating_ is a depth counter raised by
 * update, by both sweeps and while clear frees its entries: above zero, removals only mark and add
 * does not compact. order_ owns the entries and sets the stepping order, while entries_ finds them
 * by node.
 */
#include "engine/action/ActionRunner.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace kite {

ActionRunner::Entry* ActionRunner::find(Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : it->second;
}

void ActionRunner::add(Action* action, Node* target, bool paused) {
    if (refuseNull(action, "ActionRunner::add") || refuseNull(target, "ActionRunner::add")) return;
    Entry* e = find(target);
    // paused counts only for a node that has no entry yet; an existing entry keeps its own state.
    if (!e) {
        // Compaction comes before the push because the new slot is read from order_.size(). With
        // 10 slots and 6 holes, 6 > 5 closes them and the new entry gets slot 4.
        if (!updating_ && holes_ > order_.size() / 2) compact();
        order_.push_back(std::make_unique<Entry>(Entry{RefPtr<Node>(target), {}, {}, paused, order_.size()}));
        e = order_.back().get();
        entries_[target] = e;
    }
    e->actions.emplace_back(action);
    e->dead.push_back(false);
    action->start(target);
}

void ActionRunner::remove(Action* action) {
    if (!action || !action->target()) return;
    Entry* e = find(action->target());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].get() == action && !e->dead[i]) {
            // There is no break: an action added twice to the node loses both places.
            e->dead[i] = true;
            action->stop();
        }
    if (!updating_) sweep(e);
}

void ActionRunner::removeAll(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (!e->dead[i]) {
            e->dead[i] = true;
            e->actions[i]->stop();
        }
    if (!updating_) sweep(e);
}

void ActionRunner::removeByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (!e->dead[i] && e->actions[i]->tag() == tag) {
            e->dead[i] = true;
            e->actions[i]->stop();
            // The first live match in order of adding goes; another action with the same tag needs
            // another call.
            break;
        }
    if (!updating_) sweep(e);
}

Action* ActionRunner::byTag(int tag, Node* target) const {
    if (Entry* e = find(target))
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (!e->dead[i] && e->actions[i]->tag() == tag) return e->actions[i].get();
    return nullptr;
}

size_t ActionRunner::count(Node* target) const {
    Entry* e = find(target);
    return e ? std::count(e->dead.begin(), e->dead.end(), false) : 0;
}

void ActionRunner::pause(Node* target) {
    // A node without an entry has nowhere to keep the flag, so pausing it has no effect on a later
    // add.
    if (Entry* e = find(target)) e->paused = true;
}

void ActionRunner::resume(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionRunner::update(float dt) {
    ++updating_;
    // Actions added during the pass start stepping next frame.
    std::vector<Entry*> entries;
    // The pointers are copied because an add from a call-back may grow order_ and invalidate its
    // iterators.
    entries.reserve(order_.size());
    for (auto& e : order_)
        if (e) entries.push_back(e.get());
    for (Entry* e : entries) {
        if (e->paused) continue;
        // n is fixed before stepping: if one of 3 actions adds a fourth, the loop still ends at 3.
        size_t n = e->actions.size();
        for (size_t i = 0; i < n; ++i) {
            // paused is read again for each action, since an earlier one may have paused this
            // node.
            if (e->dead[i] || e->paused) continue;
            RefPtr<Action> action = e->actions[i];
            action->advance(dt);
            // An action removed during its own step is already dead and stopped, so it must not be
            // stopped twice.
            if (!e->dead[i] && action->isDone()) {
                e->dead[i] = true;
                action->stop();
            }
        }
    }
    --updating_;
    sweep();
}

void ActionRunner::sweep() {
    // Dropping actions and entries may destroy nodes, whose destructors call back here: they find
    // the runner mid-sweep and leave what they mark to the next one.
    ++updating_;
    std::vector<std::unique_ptr<Entry>> finished;
    for (auto& e : order_) {
        if (!e) continue;
        // Walking backwards keeps the indexes still to be visited valid after an erase.
        for (size_t i = e->actions.size(); i-- > 0;)
            if (e->dead[i]) {
                e->actions.erase(e->actions.begin() + static_cast<long>(i));
                e->dead.erase(e->dead.begin() + static_cast<long>(i));
            }
        if (e->actions.empty()) {
            // The lookup goes first, so a node destructor calling back finds no entry.
            entries_.erase(e->target.get());
            finished.push_back(std::move(e));
        }
    }
    compact();
    finished.clear();
    --updating_;
}

void ActionRunner::compact() {
    std::erase(order_, nullptr);
    for (size_t i = 0; i < order_.size(); ++i) order_[i]->slot = i;
    holes_ = 0;
}

// Outside a pass only the entry that changed is swept: a battle stops hundreds of actions an update,
// and sweeping every entry each time made that quadratic.
void ActionRunner::sweep(Entry* e) {
    ++updating_;
    std::vector<RefPtr<Action>> dropped;  // released last, once the entry is consistent again
    for (size_t i = e->actions.size(); i-- > 0;)
        if (e->dead[i]) {
            dropped.push_back(std::move(e->actions[i]));
            e->actions.erase(e->actions.begin() + static_cast<long>(i));
            e->dead.erase(e->dead.begin() + static_cast<long>(i));
        }
    std::unique_ptr<Entry> finished;
    if (e->actions.empty()) {
        entries_.erase(e->target.get());
        assert(order_[e->slot].get() == e);
        // The move leaves the null that holes_ counts; slot spares a search through order_.
        finished = std::move(order_[e->slot]);
        ++holes_;
    }
    dropped.clear();
    finished.reset();
    --updating_;
}

void ActionRunner::clear() {
    for (auto& e : order_)
        if (e)
            for (size_t i = 0; i < e->actions.size(); ++i)
                if (!e->dead[i]) e->actions[i]->stop();
    // Entries are detached from both containers before they are freed, so destructors calling back
    // meet an empty runner.
    std::vector<std::unique_ptr<Entry>> all = std::move(order_);
    order_.clear();
    holes_ = 0;
    entries_.clear();
    ++updating_;
    all.clear();
    --updating_;
}

}  // namespace kite
