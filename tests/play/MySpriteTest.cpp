/*
 * Checks how a piece sprite is made from a named atlas frame, with null for an unknown or empty
 * name, and how initOptions then gives it a cell, tag and position.
 */
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "play/MySprite.h"

namespace {

class MySpriteTest : public boardtest::BoardFixture {};

TEST_F(MySpriteTest, MissingFrameGivesNull) {
    EXPECT_EQ(MySprite::createWithFrameCache("simple99.png"), nullptr);
    EXPECT_EQ(MySprite::createWithFrameCache(""), nullptr);
}

TEST_F(MySpriteTest, InitOptionsPlacesAndTagsWithoutAddingAnywhere) {
    auto sprite = MySprite::createWithFrameCache("simple4.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->gridRow, 0);
    EXPECT_EQ(sprite->gridColumn, 0);
    // Tag 4, row 9, column 6; the sprite is left without a parent for the caller to add.
    sprite->initOptions(4, 9, 6);
    EXPECT_EQ(sprite->gridRow, 9);
    EXPECT_EQ(sprite->gridColumn, 6);
    EXPECT_EQ(sprite->getTag(), 4);
    EXPECT_EQ(sprite->getPosition(), Utility::get_X_and_Y(9, 6));
    EXPECT_EQ(sprite->getParent(), nullptr);
}

}  // namespace
