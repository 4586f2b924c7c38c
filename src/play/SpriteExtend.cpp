/*
 * Builds sprites with or without a picture and computes the angle from one to a point without
 * turning it.
 */
#include "play/SpriteExtend.h"

#include <cmath>
#include <numbers>

std::shared_ptr<SpriteExtend> SpriteExtend::create() { return std::make_shared<SpriteExtend>(); }

std::shared_ptr<SpriteExtend> SpriteExtend::create(const std::string& file) {
    auto sprite = std::make_shared<SpriteExtend>();
    if (!sprite->initWithFile(file)) return nullptr;
    return sprite;
}

float SpriteExtend::rotateNodeToPoint(engine::Vec2 point) {
    const engine::Vec2 at = getPosition();
    // From (0, 0), a point at (0, 10) gives atan2(-10, 0) = -90 degrees, negated to 90.
    angleToPoint = static_cast<float>(-std::atan2(at.y - point.y, at.x - point.x) * 180.0 / std::numbers::pi);
    return angleToPoint;
}
