/*
 * Turns frame time into progress: interval actions add up dt and pass update() the elapsed
 * fraction, while instant ones call update(1) and are done after one step.
 */
#include "platform/engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

std::shared_ptr<Action> Action::reverse() const { return clone(); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        // isDone() compares without the epsilon, so elapsed_ is raised to the full duration here.
        // A zero duration also takes this branch and never reaches the division.
        elapsed_ = std::max(elapsed_, static_cast<double>(duration_));
        update(1.0f);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1.0f);
    done_ = true;
}

}  // namespace engine
