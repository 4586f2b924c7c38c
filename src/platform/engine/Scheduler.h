#pragma once
// Keyed timers and per-frame updates of nodes.
//
// Timing rule: a timer accumulates dt; when the accumulated time reaches its interval it
// fires once and keeps the remainder (at most one interval's worth, so a long frame never
// causes a burst). A timer therefore fires at most once per frame. At 60 fps a 0.02 s
// timer fires on 5 frames of every 6 (about 50 times a second, as the interval asks),
// and with a 0.02 s frame step on every frame.
//
// The first call comes after `delay` when it is above 0, else after one interval; then one
// every interval. `repeat` counts the calls after the first, so scheduleOnce is repeat 0
// with a delay. Interval 0 means every frame. Times within 1e-6 s of the mark count as
// reached (float frame steps do not add up exactly).
//
// Timers and updates are keyed by target; a target's destructor and cleanup remove them
// (unscheduleAllForTarget). Ones added while update() runs first advance on the next
// frame; ones removed meanwhile (their own included) are not called again.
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

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Re-scheduling an existing (target, key) updates its interval, repeat and delay (the
    // callback and the time already gathered are kept).
    void schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // Drops every timer and update (Director::reset).
    void unscheduleAll();
    // Keyed timers scheduled, on nodes or on no target (null is allowed in schedule()).
    size_t timerCount() const;

    // One frame: per-frame updates first, then timers, each in the order scheduled. Only
    // targets that are running and unpaused advance; a null target always advances.
    // Callbacks may schedule and unschedule freely, including themselves.
    void update(float dt);

private:
    struct Timer;
    struct Update {
        Node* target = nullptr;  // null once unscheduled
        bool fresh = false;
    };
    Timer* findTimer(const std::string& key, const Node* target) const;
    void sweep();
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Update> updates_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
