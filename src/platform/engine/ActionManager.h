#pragma once
// Holds the running actions of all nodes and steps them once a frame. Actions of a node
// that is not running (or is paused) wait without advancing; a node's actions go away with
// the node or with cleanup. addAction starts the action on its target at once.
//
// Callbacks run from update() may add, stop and remove actions and nodes freely: the node
// being stepped is held alive until its actions are through, removals are only marked and
// swept after the frame, and actions added meanwhile count as running at once but first
// step on the next frame.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Action.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` and returns it. An action object that is already running
    // is copied (clone) rather than restarted under its own feet.
    Action* addAction(std::shared_ptr<Action> action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActions(const Node* target) const;
    int numberOfRunningActionsByTag(const Node* target, int tag) const;
    // Stops every action of every node (Director::reset).
    void removeAllActions();
    // All actions of all nodes, for benchmarks and tests.
    size_t totalActions() const;
    // Steps every action of running, unpaused targets by dt, in the order they were added;
    // actions added during the update start with the next one.
    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void markRemoved(Entry& entry, size_t index);
    void sweep();
    std::vector<Entry*> freshEntries_;  // entries that got actions during this update
    // Targets in the order they first got an action; entries stay put while updating.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
