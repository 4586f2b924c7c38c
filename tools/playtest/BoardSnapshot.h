#pragma once
// A copy of what the visible board holds (rows 0..7), read from the board statics without
// changing them: the bot plans its moves on this copy.
#include <array>
#include <string>

namespace playbot {

struct CellCopy {
    int candyType = 0;     // -2 stone, -1 empty, 0 none, 1..5 colours, 6..8 items, 12 colour bomb
    int specialType = 0;   // 0 plain, 1 row, 2 column, 3 T/L, 4 colour bomb
    int tileType = 0;      // 0 no cell, 1 plain, 2+ floor layers, negative overlays
    int stone = 0;         // stone counter; > 0 a stone
    bool collect = false;  // the piece carries a collect item
    bool bomb = false;     // a bomb candy counting down
};

struct BoardSnapshot {
    std::array<CellCopy, 64> cells{};

    CellCopy& at(int row, int column) { return cells[static_cast<size_t>(row * 8 + column)]; }
    const CellCopy& at(int row, int column) const { return cells[static_cast<size_t>(row * 8 + column)]; }

    // The board as it stands now.
    static BoardSnapshot take();
};

// All 16 rows, top first, one token a cell: the piece ("3" colour 3, "3r"/"3c"/"3t" row,
// column and T/L specials, "CB" colour bomb, "i6" item, "##" stone, "--" empty, ".."
// no piece) and a mark for the cell ("I" ice, "C" chain, "X" stronger overlay, "2".."9"
// floor layers, " " plain, "_" no cell).
std::string boardText();

}  // namespace playbot
