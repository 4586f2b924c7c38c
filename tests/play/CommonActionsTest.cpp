// The exchange and bounce animations of a swapped pair.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "board/Candy.h"
#include "play/CommonActions.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using boardtest::at;

// Plays the exchange and the bounce of two neighbouring pieces on tiny drawn boards, stepping
// frames to see when input comes back. The exchange rewrites the board inside the call, before a
// frame has run, while the bounce moves the pictures and leaves the records in place. Both hold
// input off until the pictures rest.
class CommonActionsTest : public playtest::SceneFixture {};

TEST_F(CommonActionsTest, ExchangeChangesTheBoardAtOnceAndAnimatesWithInputOff) {
    draw({"12"});
    Candy* a = at(0, 0);
    Candy* b = at(0, 1);
    select(0, 0);
    GameScene::moved = true;
    CommonActions::animateSprite(a, b);
    EXPECT_EQ(at(0, 1), a);
    EXPECT_EQ(at(0, 0), b);
    EXPECT_EQ(a->column, 1);
    EXPECT_EQ(a->sprite->gridColumn, 1);
    EXPECT_EQ(b->column, 0);
    EXPECT_EQ(a->candyType, 1);  // the records keep what they hold

    playtest::stepFrames(1);
    EXPECT_FALSE(playtest::events().isEnabled());
    // The touched cell is still set while the pictures travel; it is cleared by the time input
    // returns.
    EXPECT_NE(GameScene::touchedRow, nullptr);
    playtest::stepFrames(10);
    EXPECT_TRUE(playtest::events().isEnabled());
    EXPECT_EQ(GameScene::touchedRow, nullptr);
    EXPECT_EQ(GameScene::touchedColumn, nullptr);
    EXPECT_FALSE(GameScene::moved);
    EXPECT_EQ(a->sprite->getPosition(), Utility::get_X_and_Y(0, 1));
    EXPECT_EQ(b->sprite->getPosition(), Utility::get_X_and_Y(0, 0));
}

TEST_F(CommonActionsTest, BounceLeavesTheBoardAndTakesTwiceAsLong) {
    draw({"1", "2"});
    Candy* a = at(0, 0);
    Candy* b = at(1, 0);
    CommonActions::reverseAnimate(a, b);
    EXPECT_EQ(at(0, 0), a);
    EXPECT_EQ(a->sprite->gridRow, 0);
    playtest::stepFrames(12);
    EXPECT_FALSE(playtest::events().isEnabled());
    // Row 1 lies above row 0, so the lower picture climbs first. It is over 27 units up at frame
    // 12 and home by frame 20.
    EXPECT_GT(a->sprite->getPositionY(), Utility::get_X_and_Y(0, 0).y + 27);
    playtest::stepFrames(8);
    EXPECT_TRUE(playtest::events().isEnabled());
    EXPECT_NEAR(a->sprite->getPositionY(), Utility::get_X_and_Y(0, 0).y, 0.01);
    EXPECT_NEAR(b->sprite->getPositionY(), Utility::get_X_and_Y(1, 0).y, 0.01);
}

}  // namespace
