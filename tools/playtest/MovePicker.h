#pragma once
// The bot's greedy policy: every legal exchange of two neighbours is tried on a copy of the
// board and valued; combinations of specials first, then moves that make specials, then
// moves that serve the level's targets, then any move that makes a run.
#include <array>
#include <vector>

#include "BoardSnapshot.h"

namespace playbot {

struct Move {
    int row = 0;  // the touched piece
    int column = 0;
    int rowStep = 0;  // towards the neighbour: one of (0, 1), (0, -1), (1, 0), (-1, 0)
    int columnStep = 0;
    int value = 0;
    bool combination = false;  // two specials or a colour bomb: goes off without a run
};

// What is still to collect, by target kind 1..22 (index kind - 1).
using TargetNeeds = std::array<int, 22>;

// Candidate moves, best first. Only exchanges the swap accepts are listed (both pieces on
// cells without overlay or stone, no item with a colour bomb); plain exchanges only when
// they make a run on the copy.
std::vector<Move> rankMoves(const BoardSnapshot& board, const TargetNeeds& needs);

// Whether a piece at this copy's cell may be touched for a swap.
bool isSwappable(const CellCopy& cell);

}  // namespace playbot
