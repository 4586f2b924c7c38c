#pragma once
// Match lists of the last detection pass and the per-level star and best-score tables.
// Never instantiated. All lists hold non-owning pointers into GameScene::candy_List.
#include <array>
#include <vector>

class Candy;

class ZirirAziza {
public:
    ZirirAziza() = delete;

    // One maximal run, in board order (left to right, bottom to top).
    using Run = std::vector<Candy*>;

    static std::vector<Run> candyhorizonatallist;  // horizontal runs of three, no T/L part
    static std::vector<Run> candyverticalList;     // vertical runs of three, no T/L part
    static std::vector<Run> row_Eliminator;        // horizontal runs of four, no T/L part
    static std::vector<Run> column_Eliminator;     // vertical runs of four, no T/L part
    static std::vector<Run> ColorBombList;         // runs of five or more, horizontal ones first
    // T/L groups: a horizontal run, then the crossing vertical run without the crossing piece.
    static std::vector<Run> T_LCandyList;
    static std::vector<Candy*> specialCandyPositions;  // crossing piece of each full T/L group

    // Every level of the four worlds of 48 has an entry: level n at index n - 1.
    static constexpr int kProgressLevels = 192;
    static std::array<int, kProgressLevels> no_of_stars;  // 0..3
    static std::array<int, kProgressLevels> bestScores;
};
