#pragma once
// Easing wrappers around an interval action, and the easing curves themselves (pure
// functions of t in [0, 1], exposed for tests: each maps 0 to 0 and 1 to 1 exactly).
// An eased action lasts as long as its inner one. reverse() puts the same curve on the
// reversed inner action, except that the sine and power curves swap in for out.
#include <memory>

#include "platform/engine/Action.h"

namespace engine {

namespace ease {
float backInOut(float t);
float elasticInOut(float t, float period = 0.3f);
float sineIn(float t);
float sineOut(float t);
float in(float t, float rate);   // t^rate
float out(float t, float rate);  // t^(1/rate)
float inOut(float t, float rate);
float steps(float t, int count);  // t held to the last of `count` even steps
}  // namespace ease

// Base: steps its inner action with an eased fraction of the same duration.
class EaseAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr reverse() const override;
    const std::shared_ptr<ActionInterval>& getInner() const { return inner_; }

protected:
    virtual float curve(float t) const = 0;
    void initWithAction(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<ActionInterval> inner_;
};

class EaseBackInOut : public EaseAction {
public:
    static std::shared_ptr<EaseBackInOut> create(std::shared_ptr<ActionInterval> inner);
    ActionPtr clone() const override;

protected:
    float curve(float t) const override;
};

class EaseElasticInOut : public EaseAction {
public:
    static std::shared_ptr<EaseElasticInOut> create(std::shared_ptr<ActionInterval> inner,
                                                    float period = 0.3f);
    ActionPtr clone() const override;

protected:
    float curve(float t) const override;
    float period_ = 0.3f;
};

class EaseSineIn : public EaseAction {
public:
    static std::shared_ptr<EaseSineIn> create(std::shared_ptr<ActionInterval> inner);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float curve(float t) const override;
};

class EaseSineOut : public EaseAction {
public:
    static std::shared_ptr<EaseSineOut> create(std::shared_ptr<ActionInterval> inner);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float curve(float t) const override;
};

class EaseIn : public EaseAction {
public:
    static std::shared_ptr<EaseIn> create(std::shared_ptr<ActionInterval> inner, float rate);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float curve(float t) const override;
    float rate_ = 2;
};

class EaseOut : public EaseAction {
public:
    static std::shared_ptr<EaseOut> create(std::shared_ptr<ActionInterval> inner, float rate);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float curve(float t) const override;
    float rate_ = 2;
};

// Holds its inner action still between `perSecond` even steps of its duration: motion that
// changes the picture that often, not every frame, for cheap decoration.
class EaseSteps : public EaseAction {
public:
    static std::shared_ptr<EaseSteps> create(std::shared_ptr<ActionInterval> inner, float perSecond);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float curve(float t) const override;
    float perSecond_ = 30;
    int count_ = 1;
};

}  // namespace engine
