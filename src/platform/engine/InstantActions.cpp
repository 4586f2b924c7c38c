// Actions that take no time: callbacks, removal, visibility, placement.
#include "platform/engine/Actions.h"
#include "platform/engine/Node.h"

namespace engine {

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = std::make_shared<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    // Once per start, however often an eased parent passes over it.
    if (done_) return;
    done_ = true;
    if (fn_) {
        // The callback may stop this action and drop the last reference to the function.
        auto fn = fn_;
        fn();
    }
}
ActionPtr CallFunc::clone() const {
    auto c = create(fn_);
    c->setTag(tag_);
    return c;
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParent(true);
}
ActionPtr RemoveSelf::clone() const {
    auto c = create();
    c->setTag(tag_);
    return c;
}

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
ActionPtr Show::clone() const {
    auto c = create();
    c->setTag(tag_);
    return c;
}

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
ActionPtr Hide::clone() const {
    auto c = create();
    c->setTag(tag_);
    return c;
}

std::shared_ptr<Place> Place::create(Vec2 p) {
    auto a = std::make_shared<Place>();
    a->p_ = p;
    return a;
}
void Place::update(float) {
    if (target_) target_->setPosition(p_);
}
ActionPtr Place::clone() const {
    auto c = create(p_);
    c->setTag(tag_);
    return c;
}

}  // namespace engine
