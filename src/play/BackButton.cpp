/*
 * Builds a corner button that runs the caller's onPress and adds it to the given screen, provided
 * the run options ask for one.
 */
#include "play/BackButton.h"

#include "platform/engine/Application.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"

namespace {

// As large as the title's gear, and as far from its corner.
constexpr float kSize = 44, kMargin = 4, kPictureSize = 90;

}  // namespace

bool BackButton::wanted() {
    const engine::Application* app = engine::Application::current();
    return app && app->options().backButton;
}

engine::Button* BackButton::addTo(engine::Node* screen, Corner corner, int zOrder,
                                  std::function<void()> onPress) {
    if (!wanted()) return nullptr;
    auto button = engine::Button::create(kPicture);
    if (!button) return nullptr;
    const auto& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size size = director.getVisibleSize();
    // Distance from the edges to the button's centre: 4 + 44 / 2 = 26, so with a zero origin and a
    // height of 480 the centre is at y 454 on top, 26 at the bottom.
    const float offset = kMargin + kSize / 2;
    const float y = corner == Corner::TopLeft ? origin.y + size.height - offset : origin.y + offset;
    button->setPosition(engine::Vec2(origin.x + offset, y));
    // 44 / 90 shrinks the picture to about 0.49 of its size.
    button->setScale(kSize / kPictureSize);
    button->setSwallowTouches(true);
    button->setName(kName);
    button->addClickEventListener([fn = std::move(onPress)](engine::Button*) { fn(); });
    engine::Button* raw = button.get();
    screen->addChild(button, zOrder);
    return raw;
}
