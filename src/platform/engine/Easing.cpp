/*
 * Shapes the progress of a wrapped interval action. Each update passes its fraction through the
 * subclass's curve() and hands the result to the inner action, which is started and stopped along
 * with its wrapper. The subclasses add only a curve from the ease namespace and its parameters.
 * Their create() runs initWithAction() first, which takes over the inner action and its duration,
 * and their clone() goes through create() again with a cloned inner action and then restores the
 * tag.
 */
#include "platform/engine/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace ease {

namespace {
// Every curve pins its ends, so an eased action starts and ends exactly where the plain
// one would.
bool atEnd(float t, float& out) {
    // Writes `out` only when it returns true; the callers leave their variable uninitialised and
    // read it only then.
    if (t <= 0.0f) {
        out = 0.0f;
        return true;
    }
    if (t >= 1.0f) {
        out = 1.0f;
        return true;
    }
    return false;
}
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kTwoPi = std::numbers::pi_v<float> * 2;
}  // namespace

float backInOut(float t) {
    float end;
    if (atEnd(t, end)) return end;
    // This constant sets how far the curve swings past its ends: t = 0.25 gives about -0.1 and t =
    // 0.75 about 1.1.
    constexpr float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float elasticInOut(float t, float period) {
    float end;
    if (atEnd(t, end)) return end;
    // The period is a divisor below, so zero or less falls back to 0.45.
    if (period <= 0) period = 0.3f * 1.5f;
    const float s = period / 4;
    t = t * 2 - 1;
    // The swing grows up to the middle and dies away after it. A shift of a quarter period makes
    // the sine -1 at the middle, so both halves meet at 0.5.
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

float sineIn(float t) {
    float end;
    if (atEnd(t, end)) return end;
    return 1 - std::cos(t * kHalfPi);
}

float sineOut(float t) {
    float end;
    if (atEnd(t, end)) return end;
    return std::sin(t * kHalfPi);
}

float in(float t, float rate) {
    float end;
    if (atEnd(t, end)) return end;
    return std::pow(t, rate);
}

float out(float t, float rate) {
    float end;
    if (atEnd(t, end)) return end;
    // A zero rate would divide by zero; it jumps straight to the end value instead. With rate 2, t
    // = 0.25 gives 0.5.
    return rate != 0 ? std::pow(t, 1 / rate) : 1.0f;
}

float inOut(float t, float rate) {
    float end;
    if (atEnd(t, end)) return end;
    t *= 2;
    // Each half is the power curve at half size, the second one turned about the middle: with rate
    // 2, 0.25 gives 0.125 and 0.75 gives 0.875.
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float steps(float t, int count) {
    float end;
    if (atEnd(t, end)) return end;
    // Without at least one step there is nothing to hold, so t passes unchanged. With 4 steps, 0.6
    // becomes floor(2.4) / 4 = 0.5.
    if (count < 1) return t;
    return std::floor(t * float(count)) / float(count);
}

}  // namespace ease

// --- EaseAction -----------------------------------------------------------------------

void EaseAction::initWithAction(std::shared_ptr<ActionInterval> inner) {
    inner_ = std::move(inner);
    // Without an inner action the duration is zero, and the other methods skip the forwarding.
    initWithDuration(inner_ ? inner_->getDuration() : 0.0f);
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // The back and elastic curves leave [0, 1] on the way, so the inner action must cope with
    // fractions below 0 and above 1.
    if (inner_) inner_->update(curve(t));
}

void EaseAction::stop() {
    // The inner action is stopped only while this one has a target.
    if (inner_ && target_) inner_->stop();
    ActionInterval::stop();
}

ActionPtr EaseAction::reverse() const {
    // The same curve on the reversed action; the in/out curves below mirror theirs.
    auto copy = std::static_pointer_cast<EaseAction>(clone());
    // clone() has already carried over the curve's parameters and the tag; this swaps its inner
    // copy for the reversed action and takes the duration again.
    if (inner_) copy->initWithAction(std::static_pointer_cast<ActionInterval>(inner_->reverse()));
    return copy;
}

namespace {
std::shared_ptr<ActionInterval> cloneInner(const std::shared_ptr<ActionInterval>& inner) {
    return inner ? std::static_pointer_cast<ActionInterval>(inner->clone()) : nullptr;
}
// The cast is unchecked: it relies on an interval action reversing into another interval action.
// Null stays null.
std::shared_ptr<ActionInterval> reverseInner(const std::shared_ptr<ActionInterval>& inner) {
    return inner ? std::static_pointer_cast<ActionInterval>(inner->reverse()) : nullptr;
}
// create() knows nothing of tags, so copies and reversed actions get theirs here.
template <class T>
std::shared_ptr<T> tagged(std::shared_ptr<T> a, int tag) {
    a->setTag(tag);
    return a;
}
}  // namespace

std::shared_ptr<EaseBackInOut> EaseBackInOut::create(std::shared_ptr<ActionInterval> inner) {
    auto e = std::make_shared<EaseBackInOut>();
    e->initWithAction(std::move(inner));
    return e;
}
ActionPtr EaseBackInOut::clone() const { return tagged(create(cloneInner(inner_)), tag_); }
float EaseBackInOut::curve(float t) const { return ease::backInOut(t); }

std::shared_ptr<EaseElasticInOut> EaseElasticInOut::create(std::shared_ptr<ActionInterval> inner,
                                                           float period) {
    auto e = std::make_shared<EaseElasticInOut>();
    e->initWithAction(std::move(inner));
    e->period_ = period;
    return e;
}
ActionPtr EaseElasticInOut::clone() const { return tagged(create(cloneInner(inner_), period_), tag_); }
float EaseElasticInOut::curve(float t) const { return ease::elasticInOut(t, period_); }

std::shared_ptr<EaseSineIn> EaseSineIn::create(std::shared_ptr<ActionInterval> inner) {
    auto e = std::make_shared<EaseSineIn>();
    e->initWithAction(std::move(inner));
    return e;
}
ActionPtr EaseSineIn::clone() const { return tagged(create(cloneInner(inner_)), tag_); }
// Sine out is exactly sine in played backwards, since 1 - sineIn(1 - t) equals sineOut(t), so the
// reversed action retraces the same motion.
ActionPtr EaseSineIn::reverse() const { return tagged(EaseSineOut::create(reverseInner(inner_)), tag_); }
float EaseSineIn::curve(float t) const { return ease::sineIn(t); }

std::shared_ptr<EaseSineOut> EaseSineOut::create(std::shared_ptr<ActionInterval> inner) {
    auto e = std::make_shared<EaseSineOut>();
    e->initWithAction(std::move(inner));
    return e;
}
ActionPtr EaseSineOut::clone() const { return tagged(create(cloneInner(inner_)), tag_); }
ActionPtr EaseSineOut::reverse() const { return tagged(EaseSineIn::create(reverseInner(inner_)), tag_); }
float EaseSineOut::curve(float t) const { return ease::sineOut(t); }

std::shared_ptr<EaseIn> EaseIn::create(std::shared_ptr<ActionInterval> inner, float rate) {
    auto e = std::make_shared<EaseIn>();
    e->initWithAction(std::move(inner));
    e->rate_ = rate;
    return e;
}
ActionPtr EaseIn::clone() const { return tagged(create(cloneInner(inner_), rate_), tag_); }
// The rate is handed on as it is, so reversing twice gives an EaseIn of the original rate again.
ActionPtr EaseIn::reverse() const { return tagged(EaseOut::create(reverseInner(inner_), rate_), tag_); }
float EaseIn::curve(float t) const { return ease::in(t, rate_); }

std::shared_ptr<EaseOut> EaseOut::create(std::shared_ptr<ActionInterval> inner, float rate) {
    auto e = std::make_shared<EaseOut>();
    e->initWithAction(std::move(inner));
    e->rate_ = rate;
    return e;
}
ActionPtr EaseOut::clone() const { return tagged(create(cloneInner(inner_), rate_), tag_); }
ActionPtr EaseOut::reverse() const { return tagged(EaseIn::create(reverseInner(inner_), rate_), tag_); }
float EaseOut::curve(float t) const { return ease::out(t, rate_); }

std::shared_ptr<EaseSteps> EaseSteps::create(std::shared_ptr<ActionInterval> inner, float perSecond) {
    auto e = std::make_shared<EaseSteps>();
    e->initWithAction(std::move(inner));
    e->perSecond_ = perSecond;
    // Needs the duration, so it must follow initWithAction(). Half a second at 30 per second gives
    // 15 steps; 0.01 seconds rounds to 0 and is raised to 1, which holds the start until the
    // action ends.
    e->count_ = std::max(1, int(std::lround(e->getDuration() * perSecond)));
    return e;
}
ActionPtr EaseSteps::clone() const { return tagged(create(cloneInner(inner_), perSecond_), tag_); }
// Going through create() works out the step count afresh from the reversed action's duration.
ActionPtr EaseSteps::reverse() const { return tagged(create(reverseInner(inner_), perSecond_), tag_); }
float EaseSteps::curve(float t) const { return ease::steps(t, count_); }

}  // namespace engine
