#pragma once
// Outcome of reading a level file: a named error and a message naming the file and the problem.
#include <string>

enum class LevelFileError {
    None,
    Missing,                 // not found or unreadable
    TooLarge,                // larger than any level file (not read whole)
    NotJson,                 // does not parse
    NotObject,               // the root is not an object
    WrongType,               // a member or row is not an array where one belongs
    NotInteger,              // a value where an integer belongs is not one
    TooManyRows,             // "a" with more than 16 rows or "b" with more than 8
    RowTooLong,              // a row of "a" with more than 8 values
    TooManyTargets,          // "target_2" with more than 22 values
    TooManyTargetKinds,      // more than three non-zero target counts
    DesignedCellOutOfRange,  // levels 1 to 4: a visible cell that is not 0..5
    MovesOutOfRange,         // "move" not 1..99 (the HUD shows two digits)
    ScoreGoalOutOfRange,     // "target" not 0..999999
    TargetCountOutOfRange,   // a "target_2" count not 0..99
    GapOutOfRange,           // "gap" beyond -14..14, or shifting a cell of rows 0..7 off the board
    UnknownCellValue,        // an "a" value that is no cell type
    UnknownStoneValue,       // a used "b" value that is neither 0, a stone 1..5 nor the marker 30
    NoMoves,                 // no "move": the level would start with no moves and never end
    NoCells,                 // no cell on rows 0..7 of "a": nothing to play on
};

struct LevelFileResult {
    LevelFileError error = LevelFileError::None;
    std::string message;
    bool ok() const { return error == LevelFileError::None; }
};
