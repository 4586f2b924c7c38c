#pragma once
// Match detection on the visible board (rows 0..7) and cell geometry. A detector holds the
// two flat lists of one pass; the sorted runs go to the static lists of ZirirAziza.
#include <vector>

#include "platform/engine/Geometry.h"

class Candy;

class Utility {
public:
    // Centre of cell (row, column) in design units: 55-unit cells, centred in the visible
    // area, 8 rows sitting 55 units below centre, shifted right by drawing_Gap half cells.
    static engine::Vec2 get_X_and_Y(int row, int column);

    // The full pass: rebuilds every match list. When it finds a run it switches input off
    // and, 0.32 s later, sets fill_Matrix (by an action on GameScene::gamePlayLayer).
    static void detectHorz_VertMatches();
    // Is there a run of three anywhere on the board? A pure look: no list, flag or input
    // changes, so the hint search and the input step can ask it at any time.
    static bool boardHasRun();

    void detectHorizontalMatches();
    void detectVerticalMatches();
    // Split the detector's flat list into runs: < 5 to the plain list, >= 5 to ColorBombList.
    void createhorizontalList(Utility detector);
    void createVerticalList(Utility detector);
    // Merges the plain runs through `crossing` into T/L groups.
    void createTLlist(Candy* crossing);

    // Would a piece of colour candyType (1..5) at (row, column) stand in a run of three?
    // The slot's own piece is not read. False outside the visible board.
    static bool has_ChainatColumnRow(int row, int column, int candyType);
    // (row, column) on the visible board and its piece has a sprite.
    static bool check_valid_RowColumn_Swap(int row, int column);
    // Empties every run list, all_CandyMatches and the refill flag: a board with no pass
    // behind it (between levels, in tests and tools).
    static void clearAllMatchLists();

    std::vector<Candy*> horizontalMatches;  // row 0 first, each run left to right
    std::vector<Candy*> verticalMatches;    // column 0 first, each run bottom to top

    // verticalMatches then horizontalMatches of the last pass; a crossing piece occurs twice.
    static std::vector<Candy*> all_CandyMatches;
    // A refill is due; cleared by removal.
    static bool fill_Matrix;
};
