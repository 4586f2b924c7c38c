/*
 * Checks the angle in degrees from a sprite's position to a point, with left as 0 and above as 90.
 * The call returns the angle and stores it in angleToPoint, but does not turn the sprite.
 */
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "play/SpriteExtend.h"

namespace {

TEST(SpriteExtendTest, AngleTowardsAPointFromItsOwnPosition) {
    struct Case {
        engine::Vec2 point;
        float angle;
    };
    const Case cases[] = {
        {{110, 50}, -180},  // to the right
        {{100, 60}, 90},    // above
        {{90, 50}, 0},      // to the left
        {{100, 40}, -90},   // below
        {{110, 60}, 135},   // up and right
    };
    engine::Director::getInstance().reset();
    auto beam = SpriteExtend::create();
    ASSERT_NE(beam, nullptr);
    beam->setPosition(100, 50);
    for (const auto& c : cases) {
        EXPECT_NEAR(beam->rotateNodeToPoint(c.point), c.angle, 1e-4);
        EXPECT_NEAR(beam->angleToPoint, c.angle, 1e-4);
        EXPECT_EQ(beam->getRotation(), 0) << "the caller turns it";
    }
    // A missing picture gives null, not an empty sprite.
    EXPECT_EQ(SpriteExtend::create("no-such-picture.png"), nullptr);
    engine::Director::getInstance().reset();
}

}  // namespace
