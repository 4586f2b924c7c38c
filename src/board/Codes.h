#pragma once
// The rules' codes: what the numbers in Candy::candyType, Candy::specialType,
// Tiles::tileType, the stone counters and the target kinds mean. The records keep plain
// ints (the level files and the dumps hold these numbers); code compares against the names.

namespace piece {
inline constexpr int kStone = -2;  // a stone fills the slot
inline constexpr int kEmpty = -1;  // emptied, waiting for the refill
inline constexpr int kNone = 0;    // no piece, no cell
inline constexpr int kFirstColour = 1;
inline constexpr int kLastColour = 5;
inline constexpr int kColours = 5;
inline constexpr int kFirstItem = 6;  // collectable items 6..8
inline constexpr int kLastItem = 8;
inline constexpr int kColourBomb = 12;

inline constexpr bool isColour(int candyType) {
    return candyType >= kFirstColour && candyType <= kLastColour;
}
inline constexpr bool isItem(int candyType) { return candyType >= kFirstItem && candyType <= kLastItem; }
}  // namespace piece

namespace special {
inline constexpr int kPlain = 0;
inline constexpr int kRowEliminator = 1;
inline constexpr int kColumnEliminator = 2;
inline constexpr int kTLBomb = 3;
inline constexpr int kColourBomb = 4;
}  // namespace special

namespace tile {
inline constexpr int kNoCell = 0;
inline constexpr int kPlain = 1;
inline constexpr int kFirstFloorLayer = 2;  // 2 and more: floor layers under the piece
inline constexpr int kIce = -1;             // ice block over the piece
inline constexpr int kChain = -2;           // chain over the piece; lower: stronger overlays
// Level file values only: an item's and a bomb candy's starting cell.
inline constexpr int kBombStart = 10;

inline constexpr bool isOverlay(int tileType) { return tileType < 0; }
}  // namespace tile

namespace stone {
inline constexpr int kNone = 0;
inline constexpr int kCollectMarker = 30;  // at level start: the piece carries a collect marker
}  // namespace stone

namespace target {
// Kinds 1..5 a colour, 6..8 an item collected.
inline constexpr int kRowEliminator = 9;
inline constexpr int kColumnEliminator = 10;
inline constexpr int kTLBomb = 11;
inline constexpr int kColourBomb = 12;
inline constexpr int kCollectMarker = 13;
inline constexpr int kStone = 14;
inline constexpr int kIce = 15;
inline constexpr int kFloor = 16;
inline constexpr int kTwoEliminators = 17;
inline constexpr int kTLBombAndEliminator = 18;
inline constexpr int kColourBombAndEliminator = 19;
inline constexpr int kTwoTLBombs = 20;
inline constexpr int kColourBombAndTLBomb = 21;
inline constexpr int kTwoColourBombs = 22;
inline constexpr int kKinds = 22;
}  // namespace target
