#pragma once
// Input events and listeners. Touch listeners are one-by-one: on began a listener claims the
// touch by returning true and then alone gets its moved/ended/cancelled calls; a claiming
// listener that swallows stops the began from reaching listeners behind it.
#include <functional>
#include <memory>

#include "platform/engine/Geometry.h"

namespace engine {

class Node;

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), start_(location), previous_(location) {}
    int getId() const { return id_; }
    // In design units, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, start_, previous_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

enum class KeyCode { Unknown, Back, Escape, Backspace, Enter, Space, Left, Right, Up, Down, Other };

inline bool isBackKey(KeyCode k) {
    return k == KeyCode::Back || k == KeyCode::Escape || k == KeyCode::Backspace;
}

class EventListener {
public:
    virtual ~EventListener() = default;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // Bound node for scene-graph priority; null for fixed priority.
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return priority_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int priority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static std::shared_ptr<EventListenerTouchOneByOne> create() {
        return std::make_shared<EventListenerTouchOneByOne>();
    }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // Told of a touch that begins while delivery is switched off (with its location); the
    // touch is not claimed and goes no further.
    std::function<void(Vec2)> onTouchWhileOff;

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static std::shared_ptr<EventListenerKeyboard> create() {
        return std::make_shared<EventListenerKeyboard>();
    }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
