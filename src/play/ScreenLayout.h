#pragma once
// Placement in the visible area shared by the menu screens and the result panels: a point
// (fx, fy) lies at left + fx * W, bottom + fy * H.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"

namespace screens {

inline engine::Vec2 visiblePoint(float fx, float fy) {
    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {origin.x + fx * size.width, origin.y + fy * size.height};
}

// A picture file scaled to cover the visible area, centred on it; null when missing.
inline engine::Sprite* addFullScreenBackground(engine::Node* parent, const std::string& file, int z = -97) {
    auto background = engine::Sprite::create(file);
    if (!background) return nullptr;
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    const engine::Size own = background->getContentSize();
    if (own.width > 0 && own.height > 0)
        background->setScale(std::max(visible.width / own.width, visible.height / own.height));
    background->setPosition(visiblePoint(0.5f, 0.5f));
    background->setName(engine::Director::kBackgroundName);
    engine::Sprite* raw = background.get();
    parent->addChild(background, z);
    return raw;
}

}  // namespace screens
