/*
 * Plays an animation by mapping the action's progress to a frame index and setting that frame on
 * the sprite. startWithTarget() saves the frame shown before, and stop() puts it back if the
 * animation asks for it.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/Actions.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Sprite.h"

namespace engine {

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    auto a = std::make_shared<Animate>();
    a->initWithDuration(animation ? animation->getDuration() : 0.0f);
    a->animation_ = std::move(animation);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    lastFrame_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    const int n = static_cast<int>(frames.size());
    // At t = 1 the modulo below would wrap round to frame 0, so the last frame is fixed as the
    // answer there.
    int index = n - 1;
    if (t < 1.0f) {
        // Frames shown since the start; a hair of slack so a step landing on a frame's
        // start time shows that frame despite float rounding.
        const double loops = std::max(1u, animation_->loops());
        const double shown = std::floor(std::max(0.0, static_cast<double>(t) * loops * n) + 1e-4);
        // With 3 frames and 2 loops, t = 0.5 gives 3 frames shown and index 0, the start of the
        // second loop.
        index = std::min(n - 1, static_cast<int>(std::fmod(shown, static_cast<double>(n))));
    }
    if (index == lastFrame_) return;
    lastFrame_ = index;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

// The restore has to come before the base stop(), which clears target_.
void Animate::stop() {
    if (animation_ && animation_->restoresOriginalFrame() && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_);
    }
    original_ = nullptr;
    ActionInterval::stop();
}

ActionPtr Animate::clone() const {
    auto c = create(animation_);
    c->setTag(tag_);
    return c;
}

}  // namespace engine
