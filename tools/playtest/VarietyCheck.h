#pragma once
// Whether a set of levels is varied, read as a level designer reads it:
//   - no two levels share both the board shape and the mechanics (the kinds of obstacle on
//     the board, the target kinds, bomb candies and items);
//   - of the whole set of levels 1 to 192, at most one level in four is the full 8 x 8
//     square, and there are at least 60 board shapes;
//   - each world's last level (48, 96, ...) is on a shape no other level of the set uses and
//     holds every kind of obstacle, bomb candy and item that the set's levels of its world do.
// A shape and its mirror image count as one shape.
#include <array>
#include <set>
#include <string>
#include <vector>

namespace playbot {

struct LevelLayout {
    int level = 0;
    std::array<int, 128> tile{};  // tileType as read, rows 0..15; 0 no cell
    std::array<int, 64> stone{};  // stone counters of rows 0..7
    std::array<int, 22> target{};
};

struct VarietyVerdict {
    std::vector<std::string> faults;
    std::vector<std::string> unjudged;
};

// The layout of one level file, through the game's own reader; an empty level number when
// the reader refuses it. Reads the level statics: run it in a process of its own.
LevelLayout readLayout(const std::string& path, int level);
std::string layoutText(const LevelLayout& layout);
LevelLayout layoutOfText(const std::string& text);

// The mechanics a player meets on a level: "ice", "chain", "lock", "floor", "stone",
// "marker", "bomb", "item 6".."item 8" and "target 1".."target 22"; none for a score-only level.
std::set<std::string> mechanicNames(const LevelLayout& layout);

VarietyVerdict checkVariety(const std::vector<LevelLayout>& levels);

}  // namespace playbot
