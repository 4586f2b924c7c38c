#include "platform/engine/EventDispatcher.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Node.h"

namespace engine {

// A touch that some listeners claimed on began; only they hear of it again.
struct EventDispatcher::ActiveTouch {
    explicit ActiveTouch(int id, Vec2 p) : touch(id, p) {}
    Touch touch;
    std::vector<std::weak_ptr<EventListenerTouchOneByOne>> claimers;  // front to back
};

namespace {

// Holds the listener's node alive while its callback runs, so a callback that removes
// the node from its parent does not destroy it under the caller.
std::shared_ptr<Node> lockNode(const EventListener& listener) {
    Node* node = listener.getNode();
    return node ? node->weak_from_this().lock() : nullptr;
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener,
                                                             Node* node) {
    if (!listener || !node) {
        ENGINE_LOG_ERROR("addEventListenerWithSceneGraphPriority: listener and node are required");
        return;
    }
    if (listener->registered_) {
        ENGINE_LOG_ERROR("an event listener can be registered only once");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->priority_ = 0;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::addEventListenerWithFixedPriority(std::shared_ptr<EventListener> listener,
                                                        int priority) {
    if (!listener) return;
    if (listener->registered_) {
        ENGINE_LOG_ERROR("an event listener can be registered only once");
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->priority_ = priority;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // Unregister before erasing: the erase may drop the last reference.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    std::vector<std::shared_ptr<EventListener>> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if ((*it)->node_ == node) {
            (*it)->registered_ = false;
            (*it)->node_ = nullptr;
            removed.push_back(std::move(*it));
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
    // `removed` goes out of scope here, after the list is consistent again.
}

void EventDispatcher::removeAllEventListeners() {
    auto removed = std::move(listeners_);
    listeners_.clear();
    for (const auto& l : removed) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    touches_.clear();
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

bool EventDispatcher::canServe(const EventListener& listener) {
    if (!listener.registered_ || !listener.enabled_) return false;
    const Node* node = listener.node_;
    if (!node) return true;  // fixed priority
    if (!node->isRunning() || node->isPaused()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

template <class L>
std::vector<std::shared_ptr<L>> EventDispatcher::ordered() const {
    struct Item {
        int group;     // 0: fixed < 0, 1: scene graph, 2: fixed >= 0
        int64_t key;   // ascending within the group
        size_t index;  // order of registration breaks ties
        std::shared_ptr<L> listener;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        auto l = std::dynamic_pointer_cast<L>(listeners_[i]);
        if (!l) continue;
        if (const Node* node = l->node_)
            items.push_back({1, -static_cast<int64_t>(node->lastVisitOrder()), i, std::move(l)});
        else
            items.push_back({l->priority_ < 0 ? 0 : 2, l->priority_, i, std::move(l)});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        return a.index < b.index;
    });
    std::vector<std::shared_ptr<L>> out;
    out.reserve(items.size());
    for (auto& item : items) out.push_back(std::move(item.listener));
    return out;
}

std::shared_ptr<EventDispatcher::ActiveTouch> EventDispatcher::findTouch(int id) const {
    for (const auto& t : touches_)
        if (t->touch.getId() == id) return t;
    return nullptr;
}

void EventDispatcher::dropTouch(int id) {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [&](const auto& t) { return t->touch.getId() == id; }),
                   touches_.end());
}

void EventDispatcher::touchBegan(int id, Vec2 p) {
    // A began for an id still held means its end was lost: close the old touch first, so
    // its claimers are not left waiting for it.
    if (auto stale = findTouch(id)) touchCancelled(id, stale->touch.getLocation());
    if (!enabled_) {
        for (const auto& listener : ordered<EventListenerTouchOneByOne>()) {
            if (!canServe(*listener) || !listener->onTouchWhileOff) continue;
            auto keep = lockNode(*listener);
            auto told = listener->onTouchWhileOff;
            told(p);
        }
        return;
    }
    auto active = std::make_shared<ActiveTouch>(id, p);
    Event event;
    for (const auto& listener : ordered<EventListenerTouchOneByOne>()) {
        if (!canServe(*listener) || !listener->onTouchBegan) continue;
        auto keep = lockNode(*listener);
        auto began = listener->onTouchBegan;  // the callback may replace the handler it runs in
        if (!began(&active->touch, &event)) continue;
        active->claimers.push_back(listener);
        if (listener->isSwallowTouches()) break;
    }
    if (!active->claimers.empty()) {
        dropTouch(id);  // a callback may have fed a touch of the same id
        touches_.push_back(std::move(active));
    }
}

void EventDispatcher::deliverToClaimers(int id, Vec2 p, bool ended, bool cancelled) {
    auto active = findTouch(id);
    if (!active) return;
    active->touch.moveTo(p);
    if (ended) dropTouch(id);  // `active` keeps the touch alive for the calls below
    if (!enabled_) return;
    Event event;
    const auto claimers = active->claimers;
    for (const auto& weak : claimers) {
        auto listener = weak.lock();
        if (!listener || !canServe(*listener)) continue;
        auto keep = lockNode(*listener);
        // Without a cancelled handler a cancelled touch ends, so no listener is left
        // waiting for an end that never comes.
        auto& handler = !ended                                      ? listener->onTouchMoved
                        : (cancelled && listener->onTouchCancelled) ? listener->onTouchCancelled
                                                                    : listener->onTouchEnded;
        if (handler) {
            auto call = handler;  // the callback may replace the handler it runs in
            call(&active->touch, &event);
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 p) { deliverToClaimers(id, p, false, false); }

void EventDispatcher::touchEnded(int id, Vec2 p) { deliverToClaimers(id, p, true, false); }

void EventDispatcher::touchCancelled(int id, Vec2 p) { deliverToClaimers(id, p, true, true); }

void EventDispatcher::deliverKey(KeyCode key, bool released) {
    if (!enabled_) return;
    Event event;
    for (const auto& listener : ordered<EventListenerKeyboard>()) {
        if (!canServe(*listener)) continue;
        auto handler = released ? listener->onKeyReleased : listener->onKeyPressed;
        if (!handler) continue;
        auto keep = lockNode(*listener);
        handler(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::keyPressed(KeyCode key) { deliverKey(key, false); }

void EventDispatcher::keyReleased(KeyCode key) { deliverKey(key, true); }

}  // namespace engine
