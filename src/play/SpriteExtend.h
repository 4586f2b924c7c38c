#pragma once
// A sprite that can work out the angle towards a point; the colour bomb's beams use it.
#include <memory>
#include <string>

#include "platform/engine/Geometry.h"
#include "platform/engine/Sprite.h"

class SpriteExtend : public engine::Sprite {
public:
    // Without a picture (the beam gets its frames from its animation). Owned by the caller,
    // then by the layer it is added to.
    static std::shared_ptr<SpriteExtend> create();
    // From a picture file; null when the picture is missing.
    static std::shared_ptr<SpriteExtend> create(const std::string& file);

    // Degrees: -atan2(y - point.y, x - point.x) from this sprite's own position. Stored in
    // angleToPoint and returned; the sprite is not rotated.
    float rotateNodeToPoint(engine::Vec2 point);

    float angleToPoint = 0;
};
