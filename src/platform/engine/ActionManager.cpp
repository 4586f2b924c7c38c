/*
 * Keeps one entry per target, found by pointer through byTarget_ and walked in order of creation
 * by update(). Removal has two phases: markRemoved() flags an item, lowers the live count and
 * stops the action, and sweep() later erases flagged items and empty entries. Between the two,
 * lookups and counts pass over flagged items, so a removed action is already gone to callers while
 * its slot still exists. Removals made outside update() wait for the end of the next one, except
 * that removeAllActions() sweeps at once.
 */
#include "platform/engine/ActionManager.h"

#include <algorithm>

#include "platform/engine/Node.h"

namespace engine {

namespace {
struct Item {
    ActionPtr action;
    bool removed = false;
    bool fresh = false;  // added during the current update: first steps next frame
};
}  // namespace

// The target is a bare pointer and does not keep the node alive. The live count rises only in
// addAction() and falls only in markRemoved(), so sweep() need not touch it.
struct ActionManager::Entry {
    Node* target = nullptr;
    std::vector<Item> items;
    int live = 0;  // items not removed
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Dropping actions can drop the last reference to a node (a callback's capture), whose
    // destructor calls back in here: empty the containers before anything dies.
    auto doomed = std::move(entries_);
    entries_.clear();
    byTarget_.clear();
    freshEntries_.clear();
    doomed.clear();
}

// The entry may hold nothing but flagged items, so a non-null result does not mean that the target
// has running actions.
ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        byTarget_[target] = entry;
    }
    bool inUse = action->getTarget() != nullptr;
    if (!inUse && updating_) {
        // Stopped earlier in this frame but perhaps still on the stack being stepped.
        inUse = std::any_of(entry->items.begin(), entry->items.end(),
                            [&](const Item& it) { return it.action == action; });
    }
    // From here on the running object may be the copy, so a caller that wants to stop or tag it
    // needs the returned pointer, not the one passed in.
    if (inUse) action = action->clone();
    action->startWithTarget(target);
    entry->items.push_back({action, false, updating_});
    ++entry->live;
    if (updating_) freshEntries_.push_back(entry);
    return action.get();
}

void ActionManager::markRemoved(Entry& entry, size_t index) {
    Item& item = entry.items[index];
    if (item.removed) return;
    item.removed = true;
    --entry.live;
    needsSweep_ = true;
    // The flag and count are settled before stop(), so removing the same item again from inside it
    // returns early. The local reference keeps the action alive even if the items change
    // meanwhile.
    ActionPtr keep = item.action;
    keep->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->items.size(); ++i) markRemoved(*entry, i);
}

void ActionManager::removeAllActions() {
    for (size_t e = 0; e < entries_.size(); ++e) {
        Entry& entry = *entries_[e];
        for (size_t i = 0; i < entry.items.size(); ++i) markRemoved(entry, i);
    }
    // During an update its loop is still walking these entries, and erasing them here would pull
    // them from under it.
    if (!updating_) sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->items.size(); ++i) {
        if (entry->items[i].action.get() == action && !entry->items[i].removed) {
            markRemoved(*entry, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    // kInvalidTag is the default tag, so a search for it would hit whichever untagged action comes
    // first.
    if (!entry || tag == Action::kInvalidTag) return;
    for (size_t i = 0; i < entry->items.size(); ++i) {
        if (!entry->items[i].removed && entry->items[i].action->getTag() == tag) {
            markRemoved(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry || tag == Action::kInvalidTag) return;
    for (size_t i = 0; i < entry->items.size(); ++i) {
        if (!entry->items[i].removed && entry->items[i].action->getTag() == tag) markRemoved(*entry, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry || tag == Action::kInvalidTag) return nullptr;
    for (const Item& item : entry->items) {
        if (!item.removed && item.action->getTag() == tag) return item.action.get();
    }
    return nullptr;
}

int ActionManager::numberOfRunningActions(const Node* target) const {
    const Entry* entry = find(target);
    return entry ? entry->live : 0;
}

int ActionManager::numberOfRunningActionsByTag(const Node* target, int tag) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<int>(std::count_if(entry->items.begin(), entry->items.end(), [&](const Item& item) {
        return !item.removed && item.action->getTag() == tag;
    }));
}

size_t ActionManager::totalActions() const {
    size_t n = 0;
    for (const auto& entry : entries_) n += static_cast<size_t>(entry->live);
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t e = 0; e < entries_.size(); ++e) {
        Entry* entry = entries_[e].get();
        // An entry with no live items can linger until the sweep, so this check comes before the
        // target is touched.
        if (entry->live == 0) continue;
        Node* target = entry->target;
        if (!target->isRunning() || target->isPaused()) continue;
        // Keeps the node alive while its own callbacks remove it from the scene.
        std::shared_ptr<Node> hold = target->weak_from_this().lock();
        for (size_t i = 0; i < entry->items.size() && entry->live > 0; ++i) {
            // If a node has items A and B and the step of A adds C, the loop does reach index 2
            // but passes C over until the next frame.
            if (entry->items[i].removed || entry->items[i].fresh) continue;
            if (!target->isRunning() || target->isPaused()) break;
            // Owned by its item until the sweep after this loop, even if stopped meanwhile;
            // the items may grow (reallocate) during the step, so look them up again.
            Action* action = entry->items[i].action.get();
            action->step(dt);
            if (!entry->items[i].removed && action->isDone()) markRemoved(*entry, i);
        }
    }
    updating_ = false;
    // Has to run before sweep(), which may destroy entries that this list points to.
    for (Entry* entry : freshEntries_) {
        for (Item& item : entry->items) item.fresh = false;
    }
    freshEntries_.clear();
    if (needsSweep_) sweep();
}

void ActionManager::sweep() {
    // Cleared first, so that a removal made by a destructor at the end of this function sets it
    // again and the next update sweeps once more.
    needsSweep_ = false;
    // Released actions may hold the last reference to a node, whose destructor calls back
    // in; they die only after the containers are consistent again.
    std::vector<ActionPtr> released;
    for (auto& entry : entries_) {
        auto& items = entry->items;
        // Stable, so the survivors keep their step order: A, B, C with B flagged becomes A, C.
        auto keep =
            std::stable_partition(items.begin(), items.end(), [](const Item& it) { return !it.removed; });
        for (auto it = keep; it != items.end(); ++it) released.push_back(std::move(it->action));
        items.erase(keep, items.end());
        if (items.empty()) byTarget_.erase(entry->target);
    }
    std::vector<std::unique_ptr<Entry>> emptied;
    auto keepEntries = std::stable_partition(
        entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) { return !e->items.empty(); });
    for (auto it = keepEntries; it != entries_.end(); ++it) emptied.push_back(std::move(*it));
    entries_.erase(keepEntries, entries_.end());
    emptied.clear();
    released.clear();
}

}  // namespace engine
