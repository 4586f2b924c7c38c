/*
 * Scores the exchanges open on a board and returns them ranked. rankMoves pairs each cell with its
 * neighbour in the next column and the next row, asks valueCombination first, and only on a 0
 * swaps the two on a copy and asks valueRuns what the copy holds. Both scorers look up the
 * remaining targets through need(), so the same exchange is worth more while its target is open.
 * No state is kept between calls.
 */
#include "MovePicker.h"

#include <algorithm>
#include <utility>

#include "board/Codes.h"

namespace playbot {

namespace {

using piece::isColour;
using piece::isItem;
bool onBoard(int row, int column) { return row >= 0 && row < 8 && column >= 0 && column < 8; }

// Off the board, and for a piece that is not a colour, the answer is 0, which the run scans read
// as "no run starts or goes on here". Tile and stone play no part.
int colourAt(const BoardSnapshot& board, int row, int column) {
    if (!onBoard(row, column)) return 0;
    const int t = board.at(row, column).candyType;
    return isColour(t) ? t : 0;
}

// A kind outside 1..kKinds needs nothing, so callers can pass a raw candyType without checking it
// first.
int need(const TargetNeeds& needs, int kind) {
    return kind >= 1 && kind <= target::kKinds ? needs[static_cast<size_t>(kind - 1)] : 0;
}

// Value of the runs the exchanged copy holds; 0 when it holds none.
int valueRuns(const BoardSnapshot& board, const TargetNeeds& needs, int rowA, int colA, int rowB, int colB) {
    std::array<int, 64> horizontal{};  // length of the horizontal run through each cell
    std::array<int, 64> vertical{};
    // Each scan jumps from the end of one stretch to the next. With colours 3 3 3 3 5, columns 0
    // to 3 all get length 4 and the scan goes on at column 4. A colour of 0 still advances by one,
    // since end starts at column + 1.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8;) {
            const int colour = colourAt(board, row, column);
            int end = column + 1;
            while (colour && end < 8 && colourAt(board, row, end) == colour) ++end;
            if (colour && end - column >= 3)
                for (int c = column; c < end; ++c)
                    horizontal[static_cast<size_t>(row * 8 + c)] = end - column;
            column = end;
        }
    }
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 8;) {
            const int colour = colourAt(board, row, column);
            int end = row + 1;
            while (colour && end < 8 && colourAt(board, end, column) == colour) ++end;
            if (colour && end - row >= 3)
                for (int r = row; r < end; ++r) vertical[static_cast<size_t>(r * 8 + column)] = end - row;
            row = end;
        }
    }

    int value = 0;
    int matched = 0;
    for (int slot = 0; slot < 64; ++slot) {
        const int h = horizontal[static_cast<size_t>(slot)], v = vertical[static_cast<size_t>(slot)];
        if (!h && !v) continue;
        ++matched;
        const CellCopy& cell = board.cells[static_cast<size_t>(slot)];
        // The board passed in is already exchanged, so these two slots hold the pieces where they
        // land.
        const bool swapped = slot == rowA * 8 + colA || slot == rowB * 8 + colB;
        value += 10;
        if (need(needs, cell.candyType) > 0) value += 20;
        if (cell.specialType != special::kPlain) value += 60;  // sets off a special already there
        if (cell.tileType == tile::kIce && need(needs, target::kIce) > 0) value += 30;
        if (cell.tileType < tile::kNoCell) value += 10;
        if (cell.tileType >= tile::kFirstFloorLayer) value += need(needs, target::kFloor) > 0 ? 30 : 5;
        if (cell.collect) value += need(needs, target::kCollectMarker) > 0 ? 40 : 5;
        if (cell.bomb) value += 40;
        // Clearing under an item that is still wanted lets it drop towards the bottom row.
        for (int r = slot / 8 + 1; r < 8; ++r) {
            // Row 0 is the bottom, so higher rows lie above. The break counts the bonus once per
            // cleared cell, however many wanted items are stacked there.
            const int above = board.at(r, slot % 8).candyType;
            if (isItem(above) && need(needs, above) > 0) {
                value += 30;
                break;
            }
        }
        // Stones break from runs beside them.
        for (auto [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
            const int r = slot / 8 + dr, c = slot % 8 + dc;
            // Counted per matched cell, so a stone in the corner of an L touches two of them and
            // scores twice.
            if (onBoard(r, c) && board.at(r, c).stone > 0) value += need(needs, target::kStone) > 0 ? 25 : 5;
        }
        // The tests below go from longest run to shortest, and only the first that fits pays. A
        // row of four on plain cells with nothing needed is worth 4 x 10 + 120 = 160, a row of
        // three 30.
        if (!swapped) continue;
        // Specials are made at the swapped cell.
        if (h >= 5 || v >= 5)
            value += 300 + (need(needs, target::kColourBomb) > 0 ? 300 : 0);
        else if (h >= 3 && v >= 3)
            value += 200 + (need(needs, target::kTLBomb) > 0 ? 300 : 0);
        else if (h == 4)
            value += 120 + (need(needs, target::kRowEliminator) > 0 ? 300 : 0);
        else if (v == 4)
            value += 120 + (need(needs, target::kColumnEliminator) > 0 ? 300 : 0);
    }
    return matched ? value : 0;
}

int colourCount(const BoardSnapshot& board, int colour) {
    int n = 0;
    for (const CellCopy& cell : board.cells) n += cell.candyType == colour;
    return n;
}

// Combinations go off without a run: a colour bomb with anything but an item, or two specials.
int valueCombination(const BoardSnapshot& board, const TargetNeeds& needs, const CellCopy& a,
                     const CellCopy& b) {
    // A colour bomb is known by its candyType, the other specials by their specialType, so the two
    // fields are tested separately.
    const bool bombA = a.candyType == piece::kColourBomb, bombB = b.candyType == piece::kColourBomb;
    if (bombA || bombB) {
        const CellCopy& other = bombA ? b : a;
        if (bombA && bombB) return 1500 + 300 * (need(needs, target::kTwoColourBombs) > 0);
        if (other.specialType == special::kTLBomb)
            return 1200 + 300 * (need(needs, target::kColourBombAndTLBomb) > 0);
        if (other.specialType == special::kRowEliminator || other.specialType == special::kColumnEliminator)
            return 1100 + 300 * (need(needs, target::kColourBombAndEliminator) > 0);
        // With 9 pieces of the other colour on the board this is 500 + 135 = 635, and 835 while
        // that colour is a target. The count includes the swapped piece itself.
        return 500 + 15 * colourCount(board, other.candyType) + 200 * (need(needs, other.candyType) > 0);
    }
    if (a.specialType != special::kPlain && b.specialType != special::kPlain) {
        if (a.specialType == special::kTLBomb && b.specialType == special::kTLBomb)
            return 1000 + 300 * (need(needs, target::kTwoTLBombs) > 0);
        if (a.specialType == special::kTLBomb || b.specialType == special::kTLBomb)
            return 1000 + 300 * (need(needs, target::kTLBombAndEliminator) > 0);
        return 900 + 300 * (need(needs, target::kTwoEliminators) > 0);
    }
    // 0 is the sign for "no combination" that sends rankMoves on to the runs, so a real
    // combination must never be worth 0.
    return 0;
}

}  // namespace

// The first test shuts out both kNoCell and the overlays coded below it; the last one shuts out
// codes that are no piece.
bool isSwappable(const CellCopy& cell) {
    if (cell.tileType <= tile::kNoCell || cell.stone > 0) return false;
    const int t = cell.candyType;
    return isColour(t) || isItem(t) || t == piece::kColourBomb;
}

std::vector<Move> rankMoves(const BoardSnapshot& board, const TargetNeeds& needs) {
    std::vector<Move> moves;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Two directions are enough to meet each pair once; the other two would list every
            // exchange twice.
            for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}}) {
                const int r2 = row + dr, c2 = column + dc;
                if (!onBoard(r2, c2)) continue;
                const CellCopy& a = board.at(row, column);
                const CellCopy& b = board.at(r2, c2);
                if (!isSwappable(a) || !isSwappable(b)) continue;
                // This must come before the valuing: valueCombination would give a bomb beside an
                // item at least 500.
                if ((a.candyType == piece::kColourBomb && isItem(b.candyType)) ||
                    (b.candyType == piece::kColourBomb && isItem(a.candyType)))
                    continue;

                int value = valueCombination(board, needs, a, b);
                const bool combination = value != 0;
                if (!combination) {
                    // A fresh copy for each candidate keeps the board unswapped for the next one.
                    // a and b still refer to the pieces as they lay before the exchange.
                    BoardSnapshot exchanged = board;
                    std::swap(exchanged.at(row, column), exchanged.at(r2, c2));
                    value = valueRuns(exchanged, needs, row, column, r2, c2);
                    if (value == 0) continue;
                    // Items are collected in the bottom row: down is good, up is not.
                    if (dr == 1 && isItem(b.candyType)) value += need(needs, b.candyType) > 0 ? 80 : 20;
                    if (dr == 1 && isItem(a.candyType)) value -= 40;
                    // A run of three that lifts an item comes to 30 - 40 = -10. It is still legal,
                    // so it stays listed at the low end instead of being dropped.
                    if (value <= 0) value = 1;
                }
                // Lower moves leave more of the board to cascade.
                value += 7 - std::min(row, r2);
                Move move{row, column, dr, dc, value, combination};
                moves.push_back(move);
            }
        }
    }
    // Equal values keep the scan order, so the same board and needs give the same list, which a
    // replayed game depends on.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& x, const Move& y) { return x.value > y.value; });
    return moves;
}

}  // namespace playbot
