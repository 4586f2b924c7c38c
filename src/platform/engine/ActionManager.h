#pragma once
// Holds the running actions of all nodes and steps them once a frame. Actions of a node
// that is not running wait; a node's actions go away with the node or with cleanup.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Action.h"

namespace engine {

class Node;

class ActionManager {
public:
    Action* addAction(std::shared_ptr<Action> action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActions(const Node* target) const;
    int numberOfRunningActionsByTag(const Node* target, int tag) const;
    // All actions of all nodes, for benchmarks and tests.
    size_t totalActions() const;
    // Steps every action of running, unpaused targets by dt, in the order they were added;
    // actions added during the update start with the next one.
    void update(float dt);

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
    struct Impl;
};

} // namespace engine
