/*
 * Defines the swap, touch and hint state shared by every GameScene, looks up tile types, and
 * empties the shared board.
 */
#include "board/Utility.h"
#include "play/GameScene.h"

int GameScene::swapFromRow = 0;
int GameScene::swapFromCol = 0;
int GameScene::swapToRow = 0;
int GameScene::swapToCol = 0;
int* GameScene::touchedRow = nullptr;
int* GameScene::touchedColumn = nullptr;
bool GameScene::moved = false;
bool GameScene::hintCheck = false;
int GameScene::hintcounter = 0;
bool GameScene::my_Touch = false;
bool GameScene::_isVideoIsWatched_inthatLevel = false;

// Row 8, column 3 reads slot 67; a position off the 16 by 8 grid and an empty slot both give 0.
int GameScene::tileAtColumn(int row, int column) {
    if (row < 0 || row > 15 || column < 0 || column > 7) return 0;
    const auto& tile = tile_Array[static_cast<size_t>(row * 8 + column)];
    return tile ? tile->tileType : 0;
}

void GameScene::clearBoardStatics() {
    for (auto& piece : candy_List) piece.reset();
    for (auto& cell : tile_Array) cell.reset();
    Utility::clearAllMatchLists();
    // While this is null, a GameScene being destroyed skips unscheduling and clearing sprite
    // pointers.
    gamePlayLayer = nullptr;
    touchedRow = nullptr;
    touchedColumn = nullptr;
    moved = false;
}
