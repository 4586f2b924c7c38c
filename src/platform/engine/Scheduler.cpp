#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Node.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Scheduler::Timer {
    Callback callback;
    Node* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned calls = 0;         // calls made so far
    bool waitingDelay = false;  // the first call waits for `delay` instead of `interval`
    double gathered = 0;        // time towards the next call
    double sinceCall = 0;       // time since the last call (or the start), passed to the callback
    bool removed = false;
    bool fresh = false;  // scheduled during the current update
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Callbacks may hold the last reference to a node whose destructor calls back in.
    auto doomed = std::move(timers_);
    timers_.clear();
    updates_.clear();
    doomed.clear();
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const Node* target) const {
    for (const auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    interval = std::max(0.0f, interval);
    delay = std::max(0.0f, delay);
    if (Timer* t = findTimer(key, target)) {
        t->interval = interval;
        t->repeat = repeat;
        if (t->calls == 0) {
            t->delay = delay;
            t->waitingDelay = delay > 0;
        }
        return;
    }
    auto t = std::make_unique<Timer>();
    t->callback = std::move(cb);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    t->waitingDelay = delay > 0;
    t->fresh = updating_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    if (Timer* t = findTimer(key, target)) {
        t->removed = true;
        needsSweep_ = true;
    }
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& t : timers_) {
        if (!t->removed && t->target == target) {
            t->removed = true;
            needsSweep_ = true;
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->removed = true;
    for (auto& u : updates_) u.target = nullptr;
    needsSweep_ = true;
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    for (const auto& u : updates_) {
        if (u.target == target) return;
    }
    updates_.push_back({target, updating_});
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target) return;
    for (auto& u : updates_) {
        if (u.target == target) {
            u.target = nullptr;
            needsSweep_ = true;
        }
    }
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::update(float dt) {
    dt = std::max(0.0f, dt);
    updating_ = true;

    for (size_t i = 0; i < updates_.size(); ++i) {
        Node* target = updates_[i].target;
        if (!target || updates_[i].fresh) continue;
        if (!target->isRunning() || target->isPaused()) continue;
        std::shared_ptr<Node> hold = target->weak_from_this().lock();
        target->update(dt);
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();  // stays put until the sweep below
        if (t->removed || t->fresh) continue;
        std::shared_ptr<Node> hold;
        if (t->target) {
            if (!t->target->isRunning() || t->target->isPaused()) continue;
            hold = t->target->weak_from_this().lock();
        }
        t->gathered += dt;
        t->sinceCall += dt;
        const double mark = t->waitingDelay ? t->delay : t->interval;
        if (t->gathered < mark - kTimeEpsilon) continue;
        // One call a frame at most: keep no more than one interval for the next one.
        t->gathered = std::clamp(t->gathered - mark, 0.0, t->interval);
        t->waitingDelay = false;
        if (t->repeat != kRepeatForever && t->calls >= t->repeat) {
            t->removed = true;  // the last call; the callback may schedule the key anew
            needsSweep_ = true;
        }
        ++t->calls;
        const float since = static_cast<float>(t->sinceCall);
        t->sinceCall = 0;
        if (t->callback) t->callback(since);
    }

    updating_ = false;
    for (auto& t : timers_) t->fresh = false;
    for (auto& u : updates_) u.fresh = false;
    if (needsSweep_) sweep();
}

void Scheduler::sweep() {
    needsSweep_ = false;
    std::erase_if(updates_, [](const Update& u) { return u.target == nullptr; });
    // Callbacks die last: one may hold the last reference to a node, whose destructor
    // unschedules (which only marks).
    std::vector<std::unique_ptr<Timer>> released;
    auto keep =
        std::stable_partition(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; });
    for (auto it = keep; it != timers_.end(); ++it) released.push_back(std::move(*it));
    timers_.erase(keep, timers_.end());
    released.clear();
}

}  // namespace engine
