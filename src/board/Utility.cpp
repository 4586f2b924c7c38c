/*
 * Finds runs of three or more equal colours on the 8 x 8 visible board and sorts them by shape.
 * The full pass scans rows and columns into the two flat lists of a local detector, splits these
 * into runs, joins crossing runs into T/L groups and only then takes out the runs of four. Its
 * results are static and hold plain pointers to the pieces, so they describe the board only as it
 * stood at that pass. The remaining functions answer questions about single cells or the whole
 * board without touching those lists.
 */
#include "board/Utility.h"

#include <algorithm>

#include "board/BoardStatics.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

std::vector<Candy*> Utility::all_CandyMatches;
bool Utility::fill_Matrix = false;

namespace {

constexpr int kBoardRows = 8;
constexpr int kColumns = 8;
constexpr float kCell = 55.0f;
constexpr float kRefillDelay = 0.32f;

// Slots without a record read as "no piece".
Candy* pieceAt(int row, int column) {
    // Neither index is checked here, so callers keep both in range: column 8 of row 0 would give
    // index 8, which is row 1, column 0.
    return BoardStatics::candy_List[static_cast<size_t>(row * kColumns + column)].get();
}

int typeAt(int row, int column) {
    const Candy* c = pieceAt(row, column);
    return c ? c->candyType : 0;
}

// Type 0, which also stands for an empty slot, is no colour, so three empty slots in a row never
// count as a run.
bool isColour(int t) { return t >= 1 && t <= 5; }

bool contains(const ZirirAziza::Run& run, const Candy* piece) {
    return std::find(run.begin(), run.end(), piece) != run.end();
}

// Walks one line of the board (a row or a column) and appends its runs of three or more.
// `at(i)` is the i-th piece of the line, 0..7.
template <class At>
void scanLine(At at, std::vector<Candy*>& out) {
    int j = 0;
    // Index 5 is the last start that leaves room for three pieces.
    while (j <= kColumns - 3) {
        Candy* first = at(j);
        const int a = first ? first->candyType : 0;
        auto sameAt = [&](int k) {
            const Candy* c = at(k);
            return c && c->candyType == a;
        };
        // A null `first` gives a = 0 and fails isColour before its sprite is read. Only the first
        // piece needs a sprite; the others are compared by type alone.
        if (isColour(a) && first->sprite && sameAt(j + 1) && sameAt(j + 2)) {
            int k = j;
            while (k < kColumns && sameAt(k)) out.push_back(at(k++));
            // Resuming behind the run keeps a piece from being listed twice in one line. Colours 1
            // 1 1 1 2 3 3 3 give the run 0..3, then j goes 4, 5 and finds the run 5..7.
            j = k;
        } else {
            ++j;
        }
    }
}

// Splits a flat list into maximal runs; `follows(prev, next)` says next continues prev's run.
template <class Follows>
void splitRuns(const std::vector<Candy*>& flat, std::vector<ZirirAziza::Run>& shortRuns, Follows follows) {
    // ColorBombList is not cleared here because the horizontal and vertical splits both append to
    // it; the full pass empties it beforehand.
    shortRuns.clear();
    size_t i = 0;
    while (i < flat.size()) {
        ZirirAziza::Run run{flat[i]};
        size_t k = i + 1;
        // Both tests are needed: colour parts two runs that touch in one line, and `follows` parts
        // equal colours where one line ends and the next begins.
        while (k < flat.size() && flat[k]->candyType == run.front()->candyType &&
               follows(*run.back(), *flat[k]))
            run.push_back(flat[k++]);
        i = k;
        (run.size() < 5 ? shortRuns : ZirirAziza::ColorBombList).push_back(std::move(run));
    }
}

// Compacts `from` in place and keeps its order. Sizes 3, 4, 3 leave the first run alone, move the
// second out and shift the third to index 1; the kept++ != i test avoids moving a run onto itself.
void moveRunsOfFour(std::vector<ZirirAziza::Run>& from, std::vector<ZirirAziza::Run>& to) {
    size_t kept = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i].size() == 4)
            to.push_back(std::move(from[i]));
        else if (kept++ != i)
            from[kept - 1] = std::move(from[i]);
    }
    from.resize(kept);
}

}  // namespace

engine::Vec2 Utility::get_X_and_Y(int row, int column) {
    auto& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float gap = static_cast<float>(LevelReadFromJson::drawing_Gap);
    // 440 is the width of 8 cells and 550 the height of 10. In a visible area of 480 x 800 with
    // origin 0 and gap 1, cell (0, 0) gets x = 27.5 + 20 + 27.5 = 75 and y = 27.5 + 125 = 152.5.
    const float x = kCell * 0.5f + kCell * static_cast<float>(column) + origin.x +
                    (visible.width - 440.0f) * 0.5f + gap * kCell * 0.5f;
    const float y =
        kCell * 0.5f + kCell * static_cast<float>(row) + origin.y + (visible.height - 550.0f) * 0.5f;
    return {x, y};
}

void Utility::detectHorizontalMatches() {
    horizontalMatches.clear();
    for (int row = 0; row < kBoardRows; ++row)
        scanLine([row](int c) { return pieceAt(row, c); }, horizontalMatches);
}

void Utility::detectVerticalMatches() {
    verticalMatches.clear();
    for (int column = 0; column < kColumns; ++column)
        scanLine([column](int r) { return pieceAt(r, column); }, verticalMatches);
}

void Utility::createhorizontalList(Utility detector) {
    splitRuns(detector.horizontalMatches, ZirirAziza::candyhorizonatallist,
              [](const Candy& prev, const Candy& next) {
                  return next.row == prev.row && next.column == prev.column + 1;
              });
}

void Utility::createVerticalList(Utility detector) {
    splitRuns(detector.verticalMatches, ZirirAziza::candyverticalList,
              [](const Candy& prev, const Candy& next) {
                  return next.column == prev.column && next.row == prev.row + 1;
              });
}

// Takes the runs it joins out of the plain lists, so a horizontal run with two crossing pieces is
// grouped at the first one only. A horizontal run of columns 1..3 in row 2 and a vertical one of
// rows 2..4 in column 2 make a group of five, with (2, 2) as its special position. If no plain
// vertical run holds the piece, the horizontal run still moves over alone and no position is
// recorded.
void Utility::createTLlist(Candy* crossing) {
    auto& horizontal = ZirirAziza::candyhorizonatallist;
    auto& vertical = ZirirAziza::candyverticalList;
    size_t h = 0;
    while (h < horizontal.size()) {
        if (!contains(horizontal[h], crossing)) {
            ++h;
            continue;
        }
        ZirirAziza::T_LCandyList.push_back(horizontal[h]);
        ZirirAziza::Run& group = ZirirAziza::T_LCandyList.back();
        size_t w = 0;
        while (w < vertical.size()) {
            if (!contains(vertical[w], crossing)) {
                ++w;
                continue;
            }
            for (Candy* piece : vertical[w]) {
                if (piece == crossing)
                    ZirirAziza::specialCandyPositions.push_back(crossing);
                else
                    group.push_back(piece);
            }
            vertical.erase(vertical.begin() + static_cast<std::ptrdiff_t>(w));
        }
        horizontal.erase(horizontal.begin() + static_cast<std::ptrdiff_t>(h));
    }
}

void Utility::detectHorz_VertMatches() {
    Utility detector;
    all_CandyMatches.clear();
    ZirirAziza::T_LCandyList.clear();
    ZirirAziza::specialCandyPositions.clear();
    ZirirAziza::row_Eliminator.clear();
    ZirirAziza::column_Eliminator.clear();
    ZirirAziza::ColorBombList.clear();

    detector.detectHorizontalMatches();
    detector.detectVerticalMatches();

    if (!detector.horizontalMatches.empty() || !detector.verticalMatches.empty()) {
        engine::Director::getInstance().getEventDispatcher().setEnabled(false);
        // On the layer itself, not a child, so the settle loop does not see a busy board.
        BoardStatics::releaseRefillAfter(kRefillDelay);
        all_CandyMatches.insert(all_CandyMatches.end(), detector.verticalMatches.begin(),
                                detector.verticalMatches.end());
        all_CandyMatches.insert(all_CandyMatches.end(), detector.horizontalMatches.begin(),
                                detector.horizontalMatches.end());
    }

    // The plain lists are rebuilt even when nothing matched, which empties them. Horizontal comes
    // first to give ColorBombList its order.
    detector.createhorizontalList(detector);
    detector.createVerticalList(detector);

    const auto& bombs = ZirirAziza::ColorBombList;
    for (Candy* v : detector.verticalMatches) {
        if (!contains(detector.horizontalMatches, v)) continue;
        if (bombs.empty()) {
            detector.createTLlist(v);
            continue;
        }
        // With a single run of five or more, a crossing piece inside it starts no group. With
        // several, the call can repeat for one piece; the later calls find its horizontal run
        // already gone and change nothing.
        for (size_t b = 0; b < bombs.size(); ++b)
            if (!contains(bombs[b], v)) detector.createTLlist(v);
    }

    // Runs of four leave the plain lists only after the grouping, so a four that is part of a T or
    // L stays in its group. What remains in the plain lists has exactly three pieces.
    moveRunsOfFour(ZirirAziza::candyhorizonatallist, ZirirAziza::row_Eliminator);
    moveRunsOfFour(ZirirAziza::candyverticalList, ZirirAziza::column_Eliminator);
}

bool Utility::boardHasRun() {
    Utility detector;
    detector.detectHorizontalMatches();
    if (!detector.horizontalMatches.empty()) return true;
    detector.detectVerticalMatches();
    return !detector.verticalMatches.empty();
}

bool Utility::has_ChainatColumnRow(int row, int column, int candyType) {
    if (!isColour(candyType) || row < 0 || row >= kBoardRows || column < 0 || column >= kColumns)
        return false;
    // The count starts at 1 for the asked slot itself: colour 2 at columns 2 and 4 makes column 3
    // a run of three. All other slots are read as they stand, so a swap has to be on the board
    // already if its other half should count.
    int h = 1;
    for (int c = column - 1; c >= 0 && typeAt(row, c) == candyType; --c) ++h;
    for (int c = column + 1; c < kColumns && typeAt(row, c) == candyType; ++c) ++h;
    if (h >= 3) return true;
    int v = 1;
    for (int r = row - 1; r >= 0 && typeAt(r, column) == candyType; --r) ++v;
    for (int r = row + 1; r < kBoardRows && typeAt(r, column) == candyType; ++r) ++v;
    return v >= 3;
}

bool Utility::check_valid_RowColumn_Swap(int row, int column) {
    if (row < 0 || row >= kBoardRows || column < 0 || column >= kColumns) return false;
    const Candy* piece = pieceAt(row, column);
    return piece && piece->sprite;
}

// The lists do not own their pieces, so entries kept beyond the life of the board's records would
// dangle.
void Utility::clearAllMatchLists() {
    ZirirAziza::candyhorizonatallist.clear();
    ZirirAziza::candyverticalList.clear();
    ZirirAziza::row_Eliminator.clear();
    ZirirAziza::column_Eliminator.clear();
    ZirirAziza::ColorBombList.clear();
    ZirirAziza::T_LCandyList.clear();
    ZirirAziza::specialCandyPositions.clear();
    all_CandyMatches.clear();
    fill_Matrix = false;
}
