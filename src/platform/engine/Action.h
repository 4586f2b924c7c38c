#pragma once
// Timed actions. An action is started on a target node, stepped by the action manager with
// each frame's dt, and removed when done. Interval actions map elapsed time to a fraction
// t in [0, 1] and call update(t); the step that crosses the duration calls update(1), so an
// action ends exactly at its target on the frame that crosses its duration, on any dt.
// Composite actions (Sequence, Spawn, Repeat) hand leftover time of a finished child to
// the next one within the same step, so a CallFunc after a 0.15 s move runs on the frame
// that crosses 0.15 s, after the move has reached its end.
#include <memory>
#include <type_traits>

namespace engine {

class Node;

class Action {
public:
    static constexpr int kInvalidTag = -1;
    virtual ~Action() = default;

    // Binds the action to `target` and resets its progress; called by the manager.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action is removed before or after it is done. Clears the target, which
    // tells a composite stopped from inside one of its callbacks to step no further.
    virtual void stop();
    // A fresh copy, not started.
    virtual std::shared_ptr<Action> clone() const = 0;
    // The action that undoes this one (for the actions where that is meaningful; others
    // return a clone).
    virtual std::shared_ptr<Action> reverse() const;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a fixed duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // Sets the progress fraction directly; t in [0, 1] (easings may pass values slightly
    // outside). Used by composites and easings.
    virtual void update(float t) = 0;
    // Float sums of frame steps drift; an action this close to its end counts as done, so a
    // 0.15 s move at 60 fps ends on frame 9, not 10.
    static constexpr double kTimeEpsilon = 1e-6;

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    void initWithDuration(float d) { duration_ = d > 0 ? d : 0; }
    // Kept in double so that long actions summed from many float steps stay exact.
    double elapsed_ = 0;
    bool started_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

using ActionPtr = std::shared_ptr<Action>;
using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

// The finite action behind any action pointer (clone() and reverse() return ActionPtr);
// null for one that never ends (RepeatForever).
template <class T>
FiniteActionPtr asFinite(std::shared_ptr<T> action) {
    if constexpr (std::is_base_of_v<FiniteTimeAction, T>) {
        return action;
    } else {
        return std::dynamic_pointer_cast<FiniteTimeAction>(std::move(action));
    }
}

}  // namespace engine
