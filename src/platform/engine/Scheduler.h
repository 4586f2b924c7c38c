#pragma once
// Keyed timers and per-frame updates of nodes.
//
// Timing rule: a timer accumulates dt; when the accumulated time reaches its interval it
// fires once and keeps the remainder (at most one interval's worth, so a long frame never
// causes a burst). A timer therefore fires at most once per frame. At 60 fps a 0.02 s
// timer fires on 5 frames of every 6 (about 50 times a second, as the interval asks),
// and with a 0.02 s frame step on every frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Re-scheduling an existing (target, key) updates its interval, repeat and delay.
    void schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay, const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // Timers not bound to a node (target null is allowed in schedule() too).
    size_t timerCount() const;

    // One frame: per-frame updates first, then timers, each in the order scheduled. Only
    // targets that are running and unpaused advance; a null target always advances.
    // Callbacks may schedule and unschedule freely, including themselves.
    void update(float dt);

private:
    struct Timer;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Node*> updates_;
    bool updating_ = false;
};

} // namespace engine
