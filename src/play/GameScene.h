// Level play controller; its board statics are shared by every module.
#pragma once
#include <array>
#include <memory>

#include "board/Candy.h"
#include "board/Tiles.h"

namespace engine {
class Layer;
}

class GameScene {
public:
    // The board: slot row * 8 + column, rows 0..7 visible (row 0 at the bottom), rows 8..15
    // the hidden spawn rows. The arrays own their records; a slot is null before the first
    // level has given it one.
    static std::array<std::unique_ptr<Candy>, 128> candy_List;
    static std::array<std::unique_ptr<Tiles>, 128> tile_Array;
    // Stone counters of rows 0..7, slot row * 8 + column: 0 none, 30 a collect item, else hits left.
    static std::array<int, 64> stones;

    static engine::Layer* gamePlayLayer;  // non-owning; null while no level is shown
    static int currentLevelNumber;        // 1-based

    // The last accepted swap: "to" is the touched piece's cell, "from" its neighbour.
    static int swapFromRow, swapFromCol, swapToRow, swapToCol;
    // Point into the selected piece's sprite (gridRow, gridColumn); null when none is selected.
    static int* touchedRow;
    static int* touchedColumn;
    static bool moved;
    static bool hintCheck;
    static int hintcounter;
    static bool my_Touch;
    static bool _isVideoIsWatched_inthatLevel;

    // tileType at (row, column); 0 (no cell) outside the board or where no record exists.
    static int tileAtColumn(int row, int column);
};
