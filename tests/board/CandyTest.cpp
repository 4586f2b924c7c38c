/*
 * Checks a single piece record: which types get a sprite, how two records compare, and who keeps a
 * sprite or a pending action alive. A record is built directly, outside the board array, and its
 * sprite stays parentless until a test hands it to the fixture's layer. Ownership is tested with
 * weak pointers that are read after the record's block has closed.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/Candy.h"
#include "platform/engine/Actions.h"

namespace {

class CandyTest : public boardtest::BoardFixture {};

TEST_F(CandyTest, ColourPieceGetsItsPictureAtItsCell) {
    LevelReadFromJson::drawing_Gap = 1;
    Candy candy(3, 2, 4);
    EXPECT_EQ(candy.row, 2);
    EXPECT_EQ(candy.column, 4);
    EXPECT_EQ(candy.candyType, 3);
    EXPECT_EQ(candy.specialType, 0);
    EXPECT_TRUE(candy.pendingMoves.empty());
    EXPECT_EQ(candy.bombLabel, nullptr);
    EXPECT_EQ(candy.collectSprite, nullptr);
    EXPECT_EQ(candy.get_NormalCandy_Name(), "simple3.png");
    ASSERT_NE(candy.sprite, nullptr);
    EXPECT_EQ(candy.sprite->getSpriteFrame()->name, "simple3.png");
    EXPECT_EQ(candy.sprite->getTag(), 3);
    EXPECT_EQ(candy.sprite->gridRow, 2);
    EXPECT_EQ(candy.sprite->gridColumn, 4);
    EXPECT_EQ(candy.sprite->getPosition(), Utility::get_X_and_Y(2, 4));
    EXPECT_EQ(candy.sprite->getParent(), nullptr);
}

TEST_F(CandyTest, TypesWithoutAPictureGetNoSprite) {
    // Colours 1..5 have pictures, so this list takes values on both sides of that range, with 99
    // as a type that no picture matches.
    for (int type : {0, -1, -2, 6, 8, 12, 99}) {
        Candy candy(type, 1, 1);
        EXPECT_EQ(candy.sprite, nullptr) << type;
        EXPECT_EQ(candy.candyType, type);
        EXPECT_EQ(candy.takeSprite(), nullptr) << type;
    }
}

TEST_F(CandyTest, MissingAtlasFrameGivesNoSprite) {
    // SetUp has just added the frames. Emptying the cache makes a type that normally has a picture
    // end with a null sprite instead of a failure.
    engine::SpriteFrameCache::getInstance().removeAll();
    Candy candy(2, 0, 0);
    EXPECT_EQ(candy.sprite, nullptr);
}

TEST_F(CandyTest, PictureNamesOfTheFiveColours) {
    const char* names[] = {"simple1.png", "simple2.png", "simple3.png", "simple4.png", "simple5.png"};
    for (int type = 1; type <= 5; ++type)
        EXPECT_EQ(Candy(type, 0, 0).get_NormalCandy_Name(), names[type - 1]);
    EXPECT_EQ(Candy(12, 0, 0).get_NormalCandy_Name(), "");
}

TEST_F(CandyTest, EqualMeansSameTypeAndCell) {
    Candy a(2, 3, 3);
    EXPECT_TRUE(a.isCandyEqual(Candy(2, 3, 3)));
    EXPECT_FALSE(a.isCandyEqual(Candy(2, 3, 4)));
    EXPECT_FALSE(a.isCandyEqual(Candy(2, 4, 3)));
    EXPECT_FALSE(a.isCandyEqual(Candy(1, 3, 3)));
}

TEST_F(CandyTest, SpriteOutlivesTheRecordOnceOnTheLayer) {
    std::weak_ptr<MySprite> placed;
    std::weak_ptr<engine::Node> unplaced;
    {
        Candy candy(1, 0, 0);
        auto sprite = candy.takeSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(candy.takeSprite(), nullptr);  // handed over once
        EXPECT_EQ(candy.sprite, sprite.get());   // the record still points at it
        placed = sprite;
        layer_->addChild(sprite);
        Candy never(2, 0, 1);
        ASSERT_NE(never.sprite, nullptr);
        unplaced = never.sprite->shared();  // kept by the record alone
        ASSERT_FALSE(unplaced.expired());
    }
    // The layer still holds a reference to the first sprite, while the second had its record as
    // sole owner and goes with it.
    EXPECT_FALSE(placed.expired());
    EXPECT_TRUE(unplaced.expired());
}

TEST_F(CandyTest, RecordReleasesItsPendingMoves) {
    std::weak_ptr<engine::FiniteTimeAction> step;
    {
        Candy candy(1, 0, 0);
        auto move = engine::MoveTo::create(0.1f, {0, 0});
        // The weak pointer adds no owner, so it expires once the local pointer and the record's
        // list are both gone.
        step = move;
        candy.pendingMoves.push_back(move);
    }
    EXPECT_TRUE(step.expired());
}

}  // namespace
