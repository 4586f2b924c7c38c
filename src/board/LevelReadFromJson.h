#pragma once
// Reads a level file into the level statics, the cells of GameScene::tile_Array and the
// stone counters. Never instantiated.
//
// The file is one JSON object: "target" (score goal), "gap" (board shift in half cells),
// "move" (move limit), "a" (up to 16 rows of up to 8 cell values, row 0 at the bottom),
// "target_2" (up to 22 target counts, at most three non-zero) and "b" (up to 8 rows of
// stone counters; values past the 8th of a row are ignored). Every value is an integer;
// other members are ignored. Entries a file does not give keep their previous values.
//
// Values the game can show: "move" 1..99, "target" 0..999999, target counts 0..99, "gap"
// such that every cell of rows 0..7 stays on the 8 columns (2 x column + gap in 0..14), cell
// values -6..8 or 10, stone counters 0..5 or 30 (collect marker).
#include <array>
#include <string>

#include "board/LevelFileResult.h"

class LevelReadFromJson {
public:
    LevelReadFromJson() = delete;

    // Checks the whole file first: a file that is missing, malformed or breaks the limits
    // changes nothing and is reported. Expects GameScene::currentLevelNumber to be set:
    // levels 1 to 4 keep the designed colours of rows 0..7, every other slot with a cell
    // gets a random colour.
    static LevelFileResult read_Json(const std::string& fileName);
    // A random colour 1..5 that makes no run of three with the two slots to the left or
    // the two below (already written by the reader).
    static int createIntialArray(int row, int column);

    static std::array<int, 128> level_Array;   // starting piece per slot: 0 none, 1..5 a colour
    static std::array<int, 22> target_Values;  // count of target kind k at index k - 1
    static int moves;
    static int target;
    static int drawing_Gap;
};
