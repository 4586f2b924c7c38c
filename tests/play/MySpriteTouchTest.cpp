// Selecting a piece by touch, and the host screen's swipe turned into a swap request.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/RenderQueue.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using boardtest::at;

class MySpriteTouchTest : public playtest::SceneFixture {
protected:
    void touchAt(engine::Vec2 p) { playtest::events().touchBegan(0, p); }
};

// The selection is a pair of pointers into the chosen sprite's own gridRow and gridColumn, so the
// test compares addresses, not cell numbers.
TEST_F(MySpriteTouchTest, TouchOnAPieceSelectsItAndMakesItGlowUntilTheFingerMoves) {
    draw({"12"});
    playtest::stepFrames(1);
    MySprite* sprite = at(0, 1)->sprite;
    touchAt(Utility::get_X_and_Y(0, 1));
    EXPECT_EQ(GameScene::touchedRow, &sprite->gridRow);
    EXPECT_EQ(GameScene::touchedColumn, &sprite->gridColumn);
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::additive());
    // A move of 3 units, still on the same piece, is enough to end the glow.
    playtest::events().touchMoved(0, Utility::get_X_and_Y(0, 1) + engine::Vec2(3, 0));
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::alphaPremultiplied());
    EXPECT_EQ(GameScene::touchedRow, &sprite->gridRow);  // moving keeps the selection
    playtest::events().touchEnded(0, Utility::get_X_and_Y(0, 1));
}

TEST_F(MySpriteTouchTest, TouchBetweenPiecesOrWithoutMovesSelectsNothing) {
    // The middle cell is a hole, so the first touch lands on the board but on no piece.
    draw({"1.2"});
    playtest::stepFrames(1);
    touchAt(Utility::get_X_and_Y(0, 1));
    EXPECT_EQ(GameScene::touchedRow, nullptr);
    playtest::events().touchEnded(0, Utility::get_X_and_Y(0, 1));

    // With no moves left even a touch right on a piece is ignored, and it does not glow.
    LevelReadFromJson::moves = 0;
    touchAt(Utility::get_X_and_Y(0, 0));
    EXPECT_EQ(GameScene::touchedRow, nullptr);
    EXPECT_EQ(at(0, 0)->sprite->getBlendFunc(), engine::BlendFunc::alphaPremultiplied());
}

// The column pointer still leads into the first sprite, so the later touch changed nothing.
TEST_F(MySpriteTouchTest, ASecondPieceDoesNotTakeOverTheSelection) {
    draw({"12"});
    playtest::stepFrames(1);
    select(0, 0);
    touchAt(Utility::get_X_and_Y(0, 1));
    EXPECT_EQ(GameScene::touchedColumn, &at(0, 0)->sprite->gridColumn);
}

// The selection points into the sprite itself, so it would dangle once the sprite is gone.
// Removing the sprite has to clear both pointers.
TEST_F(MySpriteTouchTest, ARemovedSelectedPieceTakesTheSelectionWithIt) {
    draw({"12"});
    select(0, 1);
    at(0, 1)->sprite->removeFromParent();
    // The candy holds a plain pointer that does not follow the removal, so it is cleared by hand.
    at(0, 1)->sprite = nullptr;
    EXPECT_EQ(GameScene::touchedRow, nullptr);
    EXPECT_EQ(GameScene::touchedColumn, nullptr);
}

}  // namespace
