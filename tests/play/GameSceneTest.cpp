/*
 * Checks that the tile type lookup answers for every kind of request: set cells give their type,
 * while holes, cells off the board and an empty board give 0.
 */
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "play/GameScene.h"

namespace {

class GameSceneTest : public boardtest::BoardFixture {};

TEST_F(GameSceneTest, TileTypeLookupIsSafeEverywhere) {
    draw({"1.", "S1"});
    // Index 9 is row 1, column 1, from row * 8 + column; that cell was drawn as a hole.
    GameScene::tile_Array[9]->tileType = -2;
    EXPECT_EQ(GameScene::tileAtColumn(0, 0), 1);
    EXPECT_EQ(GameScene::tileAtColumn(1, 1), -2);
    EXPECT_EQ(GameScene::tileAtColumn(1, 0), 1);
    EXPECT_EQ(GameScene::tileAtColumn(0, 2), 0);  // hole
    EXPECT_EQ(GameScene::tileAtColumn(16, 0), 0);
    EXPECT_EQ(GameScene::tileAtColumn(0, -1), 0);
    boardtest::clearBoard();
    EXPECT_EQ(GameScene::tileAtColumn(0, 0), 0);  // no record before the first level
}

}  // namespace
