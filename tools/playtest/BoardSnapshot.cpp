/*
 * Copies rows 0 to 7 of the live board into plain values, and prints all 16 rows as text. Both
 * number slots eight to a row from row 0 up. The text reads the live statics, not a snapshot, so
 * it shows the board at the moment of the call, which may have moved on since a copy was taken.
 */
#include "BoardSnapshot.h"

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/Tiles.h"
#include "play/GameScene.h"

namespace playbot {

BoardSnapshot BoardSnapshot::take() {
    BoardSnapshot board;
    for (int slot = 0; slot < 64; ++slot) {
        CellCopy& cell = board.cells[static_cast<size_t>(slot)];
        // A slot without a piece keeps the CellCopy defaults and so reads as type 0; its tile and
        // stone are still filled in below.
        if (const Candy* piece = GameScene::candy_List[static_cast<size_t>(slot)].get()) {
            cell.candyType = piece->candyType;
            cell.specialType = piece->specialType;
            cell.collect = piece->collectSprite != nullptr;
            cell.bomb = piece->bombLabel != nullptr;
        }
        // Slot 19 is row 2, column 3.
        cell.tileType = GameScene::tileAtColumn(slot / 8, slot % 8);
        cell.stone = GameScene::stones[static_cast<size_t>(slot)];
    }
    return board;
}

namespace {

std::string pieceToken(const Candy* piece) {
    if (!piece) return "??";
    const int t = piece->candyType;
    if (t == piece::kStone) return "##";
    if (t == piece::kEmpty) return "--";
    if (t == piece::kNone) return "..";
    if (t == piece::kColourBomb) return "CB";
    if (piece::isItem(t)) return "i" + std::to_string(t);
    std::string token = std::to_string(t);
    // A special's letter takes the place of the bomb mark: a row piece of colour 3 that also
    // counts down prints "3r", not "3!".
    switch (piece->specialType) {
        case special::kRowEliminator:
            return token + "r";
        case special::kColumnEliminator:
            return token + "c";
        case special::kTLBomb:
            return token + "t";
        case special::kColourBomb:
            return token + "b";
        default:
            return token + (piece->bombLabel ? "!" : " ");
    }
}

char cellMark(int tileType) {
    if (tileType == tile::kNoCell) return '_';
    if (tileType == tile::kPlain) return ' ';
    if (tileType == tile::kIce) return 'I';
    if (tileType == tile::kChain) return 'C';
    if (tileType < tile::kChain) return 'X';
    // Floors above 9 share '+', so the mark stays one character wide and the columns line up.
    return tileType <= 9 ? static_cast<char>('0' + tileType) : '+';
}

}  // namespace

std::string boardText() {
    std::string text;
    for (int row = 15; row >= 0; --row) {
        text += row < 10 ? " " : "";
        text += std::to_string(row) + " |";
        for (int column = 0; column < 8; ++column) {
            const Candy* piece = GameScene::candy_List[static_cast<size_t>(row * 8 + column)].get();
            text += pieceToken(piece);
            text += cellMark(GameScene::tileAtColumn(row, column));
            text += ' ';
        }
        text += "\n";
        if (row == 8) text += "   +--- spawn rows above, board below ---\n";
    }
    return text;
}

}  // namespace playbot
