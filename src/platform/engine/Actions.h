#pragma once
// The concrete actions the game uses. Every create() returns a fresh, unstarted action.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Action.h"
#include "platform/engine/Geometry.h"

namespace engine {

class Animation;
struct SpriteFrame;

class MoveTo : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    Vec2 to_, from_;
};

class MoveBy : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;  // MoveBy by -delta
protected:
    Vec2 delta_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float s);
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    float toX_ = 1, toY_ = 1, fromX_ = 1, fromY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float s);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float by_ = 1, fromX_ = 1, fromY_ = 1;
};

// Degrees clockwise; takes the shortest way round, as a player would expect.
class RotateTo : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    float to_ = 0, from_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float by_ = 0, from_ = 0;
};

// Parabolic hops: `jumps` arcs of `height` while moving linearly to `to`.
class JumpTo : public ActionInterval {
public:
    static std::shared_ptr<JumpTo> create(float duration, Vec2 to, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    Vec2 to_, from_;
    float height_ = 0;
    int jumps_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    uint8_t to_ = 0, from_ = 255;
};
class FadeOut : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;  // FadeIn
};
class FadeIn : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;  // FadeOut
};

class TintTo : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, Color3B to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    Color3B to_, from_;
};

// Cardinal spline through `points` (absolute positions); tension 0 is Catmull-Rom-like,
// 1 straight lines. Starts at points.front() and ends exactly at points.back().
class CardinalSplineTo : public ActionInterval {
public:
    static std::shared_ptr<CardinalSplineTo> create(float duration, std::vector<Vec2> points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;  // the same path backwards
    // Point on the spline at fraction t, exposed for tests.
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float t);

protected:
    std::vector<Vec2> points_;
    float tension_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    void update(float) override {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
};

class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    std::function<void()> fn_;
};

// Removes the target from its parent (with cleanup) when run.
class RemoveSelf : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create();
    void update(float t) override;
    ActionPtr clone() const override;
};

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    void update(float t) override;
    ActionPtr clone() const override;
};
class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    void update(float t) override;
    ActionPtr clone() const override;
};
class Place : public ActionInstant {
public:
    static std::shared_ptr<Place> create(Vec2 p);
    void update(float t) override;
    ActionPtr clone() const override;

protected:
    Vec2 p_;
};

// Runs its actions one after another. Empty sequences finish at once. make() takes any
// action pointers (also the ActionPtr of reverse() and clone()); null ones are left out.
class Sequence : public ActionInterval {
public:
    static std::shared_ptr<Sequence> create(std::vector<FiniteActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Sequence> make(A... actions) {
        return create(std::vector<FiniteActionPtr>{asFinite(std::move(actions))...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;  // reversed children in reverse order
protected:
    void advance(double dt);
    void seek(double time);
    std::vector<FiniteActionPtr> actions_;
    std::vector<double> starts_;  // start time of each child within the sequence
    size_t current_ = 0;
    bool currentStarted_ = false;
    double currentElapsed_ = 0;
};

// Runs its actions at the same time; lasts as long as the longest. make() as Sequence's.
class Spawn : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::vector<FiniteActionPtr> actions);
    template <class... A>
    static std::shared_ptr<Spawn> make(A... actions) {
        return create(std::vector<FiniteActionPtr>{asFinite(std::move(actions))...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    std::vector<FiniteActionPtr> actions_;
};

// Runs its action `times` times, restarting it (startWithTarget) for each loop; time left
// over at the end of a loop goes into the next one.
class Repeat : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(FiniteActionPtr action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    FiniteActionPtr inner_;
    unsigned times_ = 1, done_ = 0;
    double innerElapsed_ = 0;
};

// Never done; stop it explicitly (stopAllActions, by tag, or by removing the node). Loops
// like Repeat; an action of no duration runs once a frame.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(FiniteActionPtr action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    FiniteActionPtr inner_;
    double innerElapsed_ = 0;
};

// Plays a frame animation on a Sprite target (other targets are left alone); restores the
// original frame at the end when the animation asks for it. At t = 1 the last frame shows.
class Animate : public ActionInterval {
public:
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override;
    const std::shared_ptr<Animation>& getAnimation() const { return animation_; }

protected:
    std::shared_ptr<Animation> animation_;
    std::shared_ptr<SpriteFrame> original_;
    int lastFrame_ = -1;
};

}  // namespace engine
