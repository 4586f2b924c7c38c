#include "platform/engine/Button.h"

#include "platform/engine/Director.h"
#include "platform/engine/Event.h"

namespace engine {

namespace {

// A held button shows its picture (or a pressed picture that is the same one) this much
// smaller and darker, so every press answers at once.
constexpr float kPressedScale = 0.92f;
constexpr Color3B kPressedTint{200, 200, 200};

std::shared_ptr<Sprite> makeSprite(const std::string& name, TextureSource source) {
    if (name.empty()) return nullptr;
    return source == TextureSource::AtlasFrame ? Sprite::createWithSpriteFrameName(name)
                                               : Sprite::create(name);
}

}  // namespace

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       TextureSource source) {
    auto normalSprite = makeSprite(normal, source);
    if (!normalSprite) return nullptr;
    auto button = std::make_shared<Button>();
    button->normalSprite_ = normalSprite;
    button->addChild(normalSprite);
    // A pressed picture that is the normal one is no pressed picture of its own.
    if (auto pressedSprite = pressed == normal ? nullptr : makeSprite(pressed, source)) {
        pressedSprite->setVisible(false);
        button->pressedSprite_ = pressedSprite;
        button->addChild(pressedSprite);
    } else {
        button->pressedIsNormal_ = true;
    }
    button->setContentSize(normalSprite->getContentSize());
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The listener is removed with the button, so `this` outlives every call.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !hit(t)) return false;
        // A new touch replaces one still tracked: that one's end may have been dropped
        // while input was off, and must not leave the button deaf.
        tracking_ = true;
        touchId_ = t->getId();
        showPressed(true);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (tracking_ && t->getId() == touchId_) showPressed(hit(t));
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        if (!tracking_ || t->getId() != touchId_) return;
        tracking_ = false;
        const bool inside = hit(t);
        showPressed(false);
        if (inside && enabled_ && onClick_) {
            // The click may remove this button: call a copy and touch nothing afterwards.
            auto fn = onClick_;
            fn(this);
        }
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        if (t->getId() == touchId_) cancelTouch();
    };
}

void Button::setSwallowTouches(bool on) { listener_->setSwallowTouches(on); }

bool Button::isSwallowTouches() const { return listener_->isSwallowTouches(); }

bool Button::loadTextureNormal(const std::string& name, TextureSource source) {
    auto sprite = makeSprite(name, source);
    if (!sprite) return false;
    if (normalSprite_) removeChild(normalSprite_.get());
    normalSprite_ = sprite;
    addChild(sprite);
    const Size size = sprite->getContentSize();
    setContentSize(size);
    showPressed(pressed_);
    return true;
}

void Button::setContentSize(Size s) {
    Node::setContentSize(s);
    const Vec2 centre(s.width * 0.5f, s.height * 0.5f);
    if (normalSprite_) normalSprite_->setPosition(centre);
    if (pressedSprite_) pressedSprite_->setPosition(centre);
}

void Button::cancelTouch() {
    tracking_ = false;
    touchId_ = -1;
    showPressed(false);
}

void Button::showPressed(bool on) {
    pressed_ = on;
    if (pressedIsNormal_ || !pressedSprite_) {
        if (normalSprite_) {
            normalSprite_->setScale(on ? kPressedScale : 1.0f);
            normalSprite_->setColor(on ? kPressedTint : Color3B::white());
        }
        return;
    }
    if (normalSprite_) normalSprite_->setVisible(!on);
    pressedSprite_->setVisible(on);
}

bool Button::hit(Touch* t) const {
    const Vec2 p = convertToNodeSpace(t->getLocation());
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void Button::onEnter() {
    Node::onEnter();
    if (!listening_) {
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
        listening_ = true;
    }
}

void Button::onExit() {
    // A press in progress ends with the scene; the button may come back in another one.
    cancelTouch();
    if (listening_) {
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
        listening_ = false;
    }
    Node::onExit();
}

}  // namespace engine
