// Sequence, Spawn, Repeat and RepeatForever.
//
// Two ways of driving a composite: step(dt) when it runs on its own (children are stepped
// with dt, and the time a finished child leaves over goes to the next child or loop in the
// same step), and update(t) when an easing drives it (t is mapped to a time inside the
// composite; it may run backwards or overshoot a little with back and elastic curves).
//
// A callback inside a composite may stop the composite (stopAllActions, removing the
// node): stop() clears target_, and the stepping loops check it after every child.
// Children are fixed at creation, so plain pointers to them stay valid while stepping.
#include <algorithm>
#include <cmath>

#include "platform/engine/Actions.h"

namespace engine {

namespace {

constexpr double kEps = FiniteTimeAction::kTimeEpsilon;
// Loops of a RepeatForever run within one step at most; the rest of a huge step is dropped.
constexpr int kMaxLoopsPerStep = 1000;

FiniteActionPtr cloneFinite(const FiniteActionPtr& a) {
    return a ? std::static_pointer_cast<FiniteTimeAction>(a->clone()) : nullptr;
}
FiniteActionPtr reverseFinite(const FiniteActionPtr& a) {
    return a ? std::static_pointer_cast<FiniteTimeAction>(a->reverse()) : nullptr;
}
float durationOf(const FiniteActionPtr& a) { return a ? a->getDuration() : 0.0f; }

}  // namespace

// --- Sequence -------------------------------------------------------------------------

std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteActionPtr> actions) {
    auto s = std::make_shared<Sequence>();
    std::erase(actions, nullptr);
    double total = 0;
    for (const auto& a : actions) {
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->actions_ = std::move(actions);
    s->initWithDuration(static_cast<float>(total));
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentElapsed_ = 0;
    currentStarted_ = false;
    // The first child starts with the sequence, so it sees the target as it is now.
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::step(float dt) {
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    advance(dt);
}

void Sequence::advance(double dt) {
    while (current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_].get();
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
            currentElapsed_ = 0;
        }
        currentElapsed_ += dt;
        child->step(static_cast<float>(dt));
        if (!target_) return;
        if (!child->isDone()) return;
        dt = std::max(0.0, currentElapsed_ - child->getDuration());
        currentStarted_ = false;
        ++current_;
        child->stop();
    }
}

void Sequence::seek(double time) {
    const size_t n = actions_.size();
    if (current_ >= n) return;
    // Finish every child that ends before `time`; the last one stays open so an
    // overshooting curve can carry it past its end and back.
    while (current_ + 1 < n && time >= starts_[current_] + actions_[current_]->getDuration() - kEps) {
        FiniteTimeAction* child = actions_[current_].get();
        if (!currentStarted_) child->startWithTarget(target_);
        child->update(1.0f);
        if (!target_) return;
        currentStarted_ = false;
        ++current_;
        child->stop();
    }
    FiniteTimeAction* child = actions_[current_].get();
    if (!currentStarted_) {
        child->startWithTarget(target_);
        currentStarted_ = true;
    }
    const double d = child->getDuration();
    const double local = time - starts_[current_];
    if (d <= 0) {
        if (local >= -kEps) child->update(1.0f);
    } else {
        child->update(static_cast<float>(local / d));
    }
}

void Sequence::update(float t) { seek(static_cast<double>(t) * duration_); }

bool Sequence::isDone() const { return started_ && current_ >= actions_.size(); }

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

ActionPtr Sequence::clone() const {
    std::vector<FiniteActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(cloneFinite(a));
    auto c = create(std::move(copies));
    c->setTag(tag_);
    return c;
}

ActionPtr Sequence::reverse() const {
    std::vector<FiniteActionPtr> back;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) back.push_back(reverseFinite(*it));
    auto c = create(std::move(back));
    c->setTag(tag_);
    return c;
}

// --- Spawn ----------------------------------------------------------------------------

std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteActionPtr> actions) {
    auto s = std::make_shared<Spawn>();
    std::erase(actions, nullptr);
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    s->actions_ = std::move(actions);
    s->initWithDuration(longest);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (const auto& a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::step(float dt) {
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* child = actions_[i].get();
        if (child->isDone()) continue;
        child->step(dt);
        if (!target_) return;
        if (child->isDone()) child->stop();
    }
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* child = actions_[i].get();
        const double d = child->getDuration();
        float local;
        if (d <= 0) {
            if (time < -kEps) continue;
            local = 1.0f;
        } else if (d < duration_ && time >= d) {
            local = 1.0f;  // a shorter child has ended; only the longest ones overshoot
        } else {
            local = static_cast<float>(time / d);
        }
        child->update(local);
        if (!target_) return;
    }
}

bool Spawn::isDone() const {
    if (!started_) return false;
    for (const auto& a : actions_) {
        if (!a->isDone()) return false;
    }
    return true;
}

void Spawn::stop() {
    if (started_ && target_) {
        for (const auto& a : actions_) {
            if (!a->isDone()) a->stop();
        }
    }
    ActionInterval::stop();
}

ActionPtr Spawn::clone() const {
    std::vector<FiniteActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(cloneFinite(a));
    auto c = create(std::move(copies));
    c->setTag(tag_);
    return c;
}

ActionPtr Spawn::reverse() const {
    std::vector<FiniteActionPtr> back;
    for (const auto& a : actions_) back.push_back(reverseFinite(a));
    auto c = create(std::move(back));
    c->setTag(tag_);
    return c;
}

// --- Repeat ---------------------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(FiniteActionPtr action, unsigned times) {
    auto r = std::make_shared<Repeat>();
    r->inner_ = std::move(action);
    r->times_ = r->inner_ ? times : 0;
    r->initWithDuration(static_cast<float>(static_cast<double>(durationOf(r->inner_)) * r->times_));
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerElapsed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::step(float dt) {
    if (done_ >= times_) return;
    dt = std::max(0.0f, dt);
    elapsed_ += dt;
    innerElapsed_ += dt;
    inner_->step(dt);
    if (!target_) return;
    const double d = inner_->getDuration();
    while (inner_->isDone()) {
        inner_->stop();
        if (++done_ >= times_) return;
        const double left = std::max(0.0, innerElapsed_ - d);
        inner_->startWithTarget(target_);
        innerElapsed_ = left;
        inner_->step(static_cast<float>(left));
        if (!target_) return;
    }
}

void Repeat::update(float t) {
    if (done_ >= times_) return;
    const double d = inner_->getDuration();
    const double time = static_cast<double>(t) * duration_;
    // Loops wholly behind `time`; all of them at once for an instant inner action.
    unsigned finished = times_;
    if (d > 0 && time < duration_ - kEps) {
        finished = static_cast<unsigned>(
            std::clamp(std::floor((time + kEps) / d), 0.0, static_cast<double>(times_)));
    }
    while (done_ < finished) {
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        if (++done_ >= times_) return;
        inner_->startWithTarget(target_);
    }
    if (d > 0) inner_->update(static_cast<float>(time / d - done_));
}

bool Repeat::isDone() const { return started_ && done_ >= times_; }

void Repeat::stop() {
    if (started_ && done_ < times_ && target_) inner_->stop();
    ActionInterval::stop();
}

ActionPtr Repeat::clone() const {
    auto c = create(cloneFinite(inner_), times_);
    c->setTag(tag_);
    return c;
}

ActionPtr Repeat::reverse() const {
    auto c = create(reverseFinite(inner_), times_);
    c->setTag(tag_);
    return c;
}

// --- RepeatForever --------------------------------------------------------------------

std::shared_ptr<RepeatForever> RepeatForever::create(FiniteActionPtr action) {
    auto r = std::make_shared<RepeatForever>();
    r->inner_ = std::move(action);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    innerElapsed_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    dt = std::max(0.0f, dt);
    innerElapsed_ += dt;
    inner_->step(dt);
    if (!target_) return;
    const double d = inner_->getDuration();
    for (int loops = 0; inner_->isDone(); ++loops) {
        const double left = std::max(0.0, innerElapsed_ - d);
        inner_->stop();
        inner_->startWithTarget(target_);
        innerElapsed_ = 0;
        // An instant inner action runs once a frame, not endlessly.
        if (d <= 0 || loops >= kMaxLoopsPerStep) return;
        innerElapsed_ = left;
        inner_->step(static_cast<float>(left));
        if (!target_) return;
    }
}

void RepeatForever::stop() {
    if (inner_ && target_) inner_->stop();
    Action::stop();
}

ActionPtr RepeatForever::clone() const {
    auto c = create(cloneFinite(inner_));
    c->setTag(tag_);
    return c;
}

ActionPtr RepeatForever::reverse() const {
    auto c = create(reverseFinite(inner_));
    c->setTag(tag_);
    return c;
}

}  // namespace engine
