#pragma once
// Timed actions. An action is started on a target node, stepped by the action manager with
// each frame's dt, and removed when done. Interval actions map elapsed time to a fraction
// t in [0, 1] and call update(t); the step that crosses the duration calls update(1), so an
// action ends exactly at its target on the frame that crosses its duration, on any dt.
// Composite actions (Sequence, Spawn, Repeat) hand leftover time of a finished child to
// the next one within the same step, so a CallFunc after a 0.15 s move runs on the frame
// that crosses 0.15 s, after the move has reached its end.
#include <memory>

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
    // Called when the action is removed before or after it is done.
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
    // Sets the progress fraction directly; t in [0, 1]. Used by composites and easings.
    virtual void update(float t) = 0;

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    float getElapsed() const { return elapsed_; }

protected:
    void initWithDuration(float d) { duration_ = d; }
    float elapsed_ = 0;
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

} // namespace engine
