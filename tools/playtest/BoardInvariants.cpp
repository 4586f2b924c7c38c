/*
 * Checks a board at rest and reports each broken rule as a line of text; an empty list means none
 * was found. The board check walks the slots first, comparing each record with its position, its
 * cell and its sprite, and notes which slot owns which sprite. It then goes the other way, from
 * the layer's children back to those owners, to find pieces nobody holds. Holes and leftover runs
 * come last. It is meant for a settled board, since pieces in mid-fall would be reported as off
 * their cells. A separate check covers the move and target counters.
 */
#include "BoardInvariants.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "board/Candy.h"
#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/SpecialTargetSprite.h"

namespace playbot {

namespace {

constexpr int kPieceZ = 11;
constexpr float kRestSlack = 0.5f;  // design units; a fall's last step lands exactly

// The types that must have a sprite. Other non-empty types may go without one, and the board check
// accepts that.
bool isDrawnPiece(int candyType) {
    return (candyType >= piece::kFirstColour && candyType <= piece::kLastItem) ||
           candyType == piece::kColourBomb;
}

// Slots count row by row, eight to a row: slot 19 is (2, 3).
std::string cellName(int slot) { return engine::format("(%d, %d)", slot / 8, slot % 8); }

// The colour at (row, column) for run detection: only plain colours with a sprite count.
int runColour(int row, int column) {
    const Candy* piece = GameScene::candy_List[static_cast<size_t>(row * 8 + column)].get();
    if (!piece || !piece->sprite || !piece::isColour(piece->candyType)) return 0;
    return piece->candyType;
}

void findRuns(std::vector<std::string>& faults) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int colour = runColour(row, column);
            if (colour == 0) continue;
            // Only the start of a run is reported: the cell before it must differ, so five in a
            // row give one fault and not three. The limit of 5 leaves room for the two cells that
            // follow.
            if (column <= 5 && runColour(row, column + 1) == colour && runColour(row, column + 2) == colour &&
                (column == 0 || runColour(row, column - 1) != colour))
                faults.push_back(engine::format("a run of colour %d is left in row %d from column %d", colour,
                                                row, column));
            if (row <= 5 && runColour(row + 1, column) == colour && runColour(row + 2, column) == colour &&
                (row == 0 || runColour(row - 1, column) != colour))
                faults.push_back(engine::format("a run of colour %d is left in column %d from row %d", colour,
                                                column, row));
        }
    }
}

}  // namespace

std::vector<std::string> checkSettledBoard() {
    std::vector<std::string> faults;
    engine::Node* layer = GameScene::gamePlayLayer;
    // Nothing below can be checked without the layer, so this fault is returned alone.
    if (!layer) {
        faults.push_back("no play layer");
        return faults;
    }
    // Sprites are compared by address before anything is read through a board reference:
    // a reference to a sprite that left the layer may point at freed memory.
    std::unordered_set<const engine::Node*> onLayer;
    for (const auto& child : layer->getChildren()) onLayer.insert(child.get());

    // Maps each sprite to the first slot found holding it. It serves twice: to spot two slots
    // sharing a sprite, and later to tell owned sprites from strays.
    std::unordered_map<const MySprite*, int> owner;
    // All 128 slots (16 rows) are checked for consistent records; the hole and run checks look
    // only at the first 64.
    for (int slot = 0; slot < 128; ++slot) {
        const Candy* piece = GameScene::candy_List[static_cast<size_t>(slot)].get();
        if (!piece) {
            faults.push_back("slot " + cellName(slot) + " has no record");
            continue;
        }
        if (piece->row * 8 + piece->column != slot)
            faults.push_back(engine::format("slot %s holds the record of (%d, %d)", cellName(slot).c_str(),
                                            piece->row, piece->column));
        if (const Tiles* cell = GameScene::tile_Array[static_cast<size_t>(slot)].get();
            cell && cell->row * 8 + cell->column != slot)
            faults.push_back(engine::format("cell %s holds the cell record of (%d, %d)",
                                            cellName(slot).c_str(), cell->row, cell->column));

        const MySprite* sprite = piece->sprite;
        // Empty slots end here: the only rule for them is that they hold no sprite.
        if (piece->candyType == piece::kEmpty || piece->candyType == piece::kNone) {
            if (sprite)
                faults.push_back(engine::format("slot %s has candyType %d but keeps a sprite",
                                                cellName(slot).c_str(), piece->candyType));
            continue;
        }
        if (!sprite) {
            if (!isDrawnPiece(piece->candyType)) continue;
            faults.push_back(engine::format("slot %s has candyType %d but no sprite", cellName(slot).c_str(),
                                            piece->candyType));
            continue;
        }
        // This test must stay ahead of every read through the sprite pointer; it uses only the
        // address, and a sprite that fails it is never touched.
        if (!onLayer.count(sprite)) {
            faults.push_back("the sprite of slot " + cellName(slot) + " is not on the play layer");
            continue;
        }
        if (sprite->gridRow != piece->row || sprite->gridColumn != piece->column)
            faults.push_back(engine::format("the sprite of slot %s believes it stands in (%d, %d)",
                                            cellName(slot).c_str(), sprite->gridRow, sprite->gridColumn));
        // At rest every piece is drawn on its own cell, not half over a neighbour.
        const engine::Vec2 at = sprite->getPosition(), centre = Utility::get_X_and_Y(slot / 8, slot % 8);
        // Either axis alone is enough to fail, so a piece stopped partway through a fall or a
        // sideways swap is caught.
        if (std::fabs(at.x - centre.x) > kRestSlack || std::fabs(at.y - centre.y) > kRestSlack)
            faults.push_back(engine::format(
                "the sprite of slot %s rests at (%.1f, %.1f), off its cell centre (%.1f, %.1f)",
                cellName(slot).c_str(), at.x, at.y, centre.x, centre.y));
        // emplace keeps the earlier entry when the sprite is already known, so it->second names
        // the first slot and slot the second.
        if (auto [it, fresh] = owner.emplace(sprite, slot); !fresh)
            faults.push_back("slots " + cellName(it->second) + " and " + cellName(slot) + " share a sprite");
    }

    // Overlay obstacles are drawn at the pieces' z too; they belong to their cell.
    std::unordered_set<const engine::Node*> overlays;
    for (const auto& cell : GameScene::tile_Array)
        if (cell && cell->iceSprite) overlays.insert(cell->iceSprite);
    for (const auto& child : layer->getChildren()) {
        // A piece sprite without an owner is a fault at any z. Other nodes count only at the
        // pieces' z, and there only if they are not a cell's overlay.
        const auto* sprite = dynamic_cast<const MySprite*>(child.get());
        const bool owned = sprite && owner.count(sprite);
        if (owned || (!sprite && child->getLocalZOrder() != kPieceZ) ||
            (!sprite && overlays.count(child.get())))
            continue;
        faults.push_back(
            engine::format("a %s (tag %d, z %d) at (%.1f, %.1f) on the play layer belongs to no slot",
                           sprite ? "piece sprite" : "node", child->getTag(), child->getLocalZOrder(),
                           child->getPosition().x, child->getPosition().y));
    }

    // A hole may stay only where nothing above it can fall in.
    for (int slot = 0; slot < 64; ++slot) {
        const Candy* piece = GameScene::candy_List[static_cast<size_t>(slot)].get();
        if (!piece || piece->candyType != piece::kEmpty) continue;
        const int row = slot / 8, column = slot % 8;
        // Row numbers grow upward, so the cell above is eight slots on: over (1, 2), slot 10, lies
        // slot 18. From the last slot checked, 63, this reaches 71, still inside the list.
        const Candy* above = GameScene::candy_List[static_cast<size_t>(slot + 8)].get();
        // A hole counts as a fault only if the piece above is at least a first colour, has a
        // sprite and stands on a cell of at least the plain kind.
        if (above && above->candyType >= piece::kFirstColour && above->sprite &&
            GameScene::tileAtColumn(row + 1, column) >= tile::kPlain)
            faults.push_back(
                engine::format("cell (%d, %d) stays empty under a piece that could fall", row, column));
    }

    findRuns(faults);
    return faults;
}

std::vector<std::string> checkCounters(const GameScene& scene) {
    std::vector<std::string> faults;
    // -1 is accepted as a valid count; only values below it are faults.
    if (LevelReadFromJson::moves < -1)
        faults.push_back(engine::format("moves at %d", LevelReadFromJson::moves));
    // A scene without panels has no targets to check, so only the moves are judged.
    if (scene.panels) {
        for (const auto& target : scene.panels->hudTargets)
            if (target && target->remaining < 0)
                faults.push_back(
                    engine::format("target kind %d at %d", target->targetKind, target->remaining));
    }
    return faults;
}

}  // namespace playbot
