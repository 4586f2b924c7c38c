#pragma once
// Delivers touches and keys to listeners.
//
// Order: scene-graph listeners are served front to back, i.e. in reverse draw order of
// their nodes as of the last frame drawn (headless runs compute the same order); fixed-
// priority listeners with priority < 0 come before them, > 0 after, lower values first.
// Only listeners whose node is running, visible along its ancestors and not paused are
// served. While delivery is switched off (setEnabled(false)) every event is dropped,
// including the moved/ended calls of an already-claimed touch; a touch that begins then is
// only reported to the listeners that ask for it (onTouchWhileOff). A cancelled touch goes to
// onTouchCancelled, or to onTouchEnded where no cancelled handler is set.
#include <memory>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    // The listener lives while `node` lives; it is removed when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
    void addEventListenerWithFixedPriority(std::shared_ptr<EventListener> listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // The global delivery switch.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Called by the frame loop (or tests) with positions in design units, y up.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelled(int id, Vec2 p);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    size_t listenerCount() const;

private:
    struct ActiveTouch;
    // Listeners of one kind in serving order, as a snapshot that callbacks may not disturb.
    template <class L>
    std::vector<std::shared_ptr<L>> ordered() const;
    static bool canServe(const EventListener& listener);
    std::shared_ptr<ActiveTouch> findTouch(int id) const;
    void dropTouch(int id);
    void deliverToClaimers(int id, Vec2 p, bool ended, bool cancelled);
    void deliverKey(KeyCode key, bool released);
    std::vector<std::shared_ptr<EventListener>> listeners_;  // in order of registration
    std::vector<std::shared_ptr<ActiveTouch>> touches_;
    bool enabled_ = true;
};

}  // namespace engine
