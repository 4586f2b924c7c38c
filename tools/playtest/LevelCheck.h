#pragma once
// What a level designer's file must satisfy before it is played: the reader takes it, and
// the board can be settled. The rules look at the board as it will be once its obstacles
// are gone, with the moves the refill makes (falls, slides beside missing cells or stones,
// hops over gaps two cells wide):
//   - every cell of the board can be reached by pieces from the spawn rows;
//   - every target can be met: enough ice, floor, stones and collect markers on the board,
//     an item of each wanted kind to start with, room for runs of four or five where
//     eliminators or colour bombs are asked for;
//   - wanted items, from their start cells and from every spawn cell of row 8 where new
//     ones appear, can reach row 0.
// Reads the level statics: run it in a process of its own.
#include <string>
#include <vector>

#include "board/LevelFileResult.h"

namespace playbot {

// Reads `path` as level `level` into level statics cleared first, so nothing of an earlier
// file is left where this one has nothing.
LevelFileResult readLevelStatics(const std::string& path, int level);

// One line a broken rule, the reader's error first; empty when the file is sound.
std::vector<std::string> checkLevelFile(const std::string& path, int level);

}  // namespace playbot
