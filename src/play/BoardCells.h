#pragma once
// Small lookups on the board statics that the level-play files share.
#include <cstddef>

#include "board/Candy.h"
#include "board/Codes.h"
#include "play/GameScene.h"

namespace board {

// The visible board: rows and columns 0..7.
inline bool onBoard(int row, int column) { return row >= 0 && row < 8 && column >= 0 && column < 8; }
using piece::isColour;
using piece::isItem;
// The record at (row, column) of all 16 rows; null before a level has given it one.
inline Candy* pieceAt(int row, int column) {
    return GameScene::candy_List[static_cast<std::size_t>(row * 8 + column)].get();
}

}  // namespace board
