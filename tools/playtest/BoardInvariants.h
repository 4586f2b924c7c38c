#pragma once
// What must hold on every settled board, and at any frame for moves and targets. Each check
// returns one line per broken rule; an empty list means the board is sound.
#include <string>
#include <vector>

class GameScene;

namespace playbot {

// Records and sprites: every slot's record knows its own cell; every piece that should be
// drawn has a sprite on the play layer standing in that cell; empty and missing pieces have
// none; every piece sprite rests on its cell's centre; no sprite serves two slots; every piece sprite (z 11)
// on the play layer belongs to a slot (and every other node at z 11 is a cell's overlay); no empty cell lies
// under a piece that could fall into it; no run of three is left in rows 0..7.
std::vector<std::string> checkSettledBoard();

// Moves never below -1, target counters never below 0.
std::vector<std::string> checkCounters(const GameScene& scene);

}  // namespace playbot
