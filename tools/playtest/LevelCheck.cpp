/*
 * Looks, without playing, for whatever would keep a level from being filled or its targets from
 * being met. readLevelStatics clears the game's static level data and has the reader fill it;
 * checkLevelFile then copies tiles and stones into a Board and tests that copy. Board treats the
 * refill moves as a graph: nextSlots gives the steps out of a slot and reach floods along them.
 * Since the level data is static, each call wipes what the last one read.
 */
#include "LevelCheck.h"

#include <array>
#include <filesystem>

#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "platform/engine/Log.h"
#include "play/GameScene.h"

namespace playbot {

namespace {

// Slots are numbered row * 8 + column. Pieces move towards row 0; rows 0 to 7 are the board, and
// rows 8 to 15 feed it.
constexpr int kRows = 16, kColumns = 8, kBoardRows = 8;
constexpr int kCollectMarker = 30;  // a stone counter that means "carries a collect marker"

struct Board {
    std::array<int, 128> tile{};  // tileType as read; 0 no cell
    std::array<int, 64> stone{};  // stone counters of rows 0..7

    // False beyond the edges too, so callers can ask about neighbours without checking bounds
    // first.
    bool cell(int row, int column) const {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns &&
               tile[static_cast<size_t>(row * 8 + column)] != 0;
    }
    bool stoneAt(int row, int column) const {
        if (row < 0 || row >= kBoardRows || column < 0 || column >= kColumns) return false;
        const int v = stone[static_cast<size_t>(row * 8 + column)];
        return v > 0 && v != kCollectMarker;
    }
    // A missing cell with another missing one beside it in the row. The board's edge does not
    // count as missing: a gap at column 0 is wide only if column 1 is missing too.
    bool wideGap(int row, int column) const {
        if (cell(row, column)) return false;
        return (column != 0 && !cell(row, column - 1)) || (column != 7 && !cell(row, column + 1));
    }

    // Where a piece at (row, column) may go next, in any refill.
    std::vector<int> nextSlots(int row, int column) const {
        std::vector<int> next;
        if (row == 0) return next;
        if (cell(row - 1, column)) next.push_back((row - 1) * 8 + column);
        for (int side : {1, -1}) {
            const int beside = column + side;
            // A slide passes a missing cell or a stone beside the piece.
            if (row != 15 && beside >= 0 && beside < kColumns && cell(row - 1, beside) &&
                (!cell(row, beside) || stoneAt(row, beside)))
                next.push_back((row - 1) * 8 + beside);
        }
        // The hop: over a gap at least two wide, the piece lands on the first cell below whose
        // upper neighbour is also in such a gap. From (6, 3), with (5, 3) and (5, 4) missing and
        // (4, 3) present, it goes to slot 4 * 8 + 3 = 35.
        if (!cell(row - 1, column) && wideGap(row - 1, column)) {
            for (int t = row - 2; t >= 0; --t) {
                if (cell(t, column) && wideGap(t + 1, column)) {
                    next.push_back(t * 8 + column);
                    break;
                }
            }
        }
        return next;
    }

    // Every slot a piece starting in one of `from` can reach.
    std::array<bool, 128> reach(const std::vector<int>& from) const {
        // The starts count as reached. A slot is marked when it is pushed, so the search never
        // pushes it again and ends even where paths meet.
        std::array<bool, 128> seen{};
        std::vector<int> todo = from;
        for (int slot : from) seen[static_cast<size_t>(slot)] = true;
        while (!todo.empty()) {
            const int slot = todo.back();
            todo.pop_back();
            for (int next : nextSlots(slot / 8, slot % 8))
                if (!seen[static_cast<size_t>(next)]) {
                    seen[static_cast<size_t>(next)] = true;
                    todo.push_back(next);
                }
        }
        return seen;
    }

    bool reachesRowZero(int slot) const {
        const auto seen = reach({slot});
        for (int column = 0; column < kColumns; ++column)
            if (seen[static_cast<size_t>(column)]) return true;
        return false;
    }

    // Whether `length` existing cells stand in a line in rows 0..7.
    bool hasLine(int length) const {
        for (int row = 0; row < kBoardRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                // Counts from this cell along the row and up the column, stopping at row 7, so
                // spawn cells never lengthen a line. A missing cell counts 0.
                int across = 0, up = 0;
                while (column + across < kColumns && cell(row, column + across)) ++across;
                while (row + up < kBoardRows && cell(row + up, column)) ++up;
                if (across >= length || up >= length) return true;
            }
        return false;
    }
};

std::string at(int slot) { return engine::format("(%d, %d)", slot / 8, slot % 8); }

// Items and the bomb start are left out, so they do not count towards target 16.
bool isFloor(int tileType) {
    return tileType >= tile::kFirstFloorLayer && !piece::isItem(tileType) && tileType != tile::kBombStart;
}

}  // namespace

LevelFileResult readLevelStatics(const std::string& path, int level) {
    GameScene::currentLevelNumber = level;
    for (auto& tile : GameScene::tile_Array) tile.reset();
    GameScene::stones.fill(0);
    LevelReadFromJson::target_Values.fill(0);
    LevelReadFromJson::level_Array.fill(0);
    std::error_code ec;
    return LevelReadFromJson::read_Json(std::filesystem::absolute(path, ec).string());
}

std::vector<std::string> checkLevelFile(const std::string& path, int level) {
    std::vector<std::string> problems;
    // After a refusal the statics may hold no usable board, so the reader's message is the only
    // line returned.
    if (const LevelFileResult read = readLevelStatics(path, level); !read.ok()) {
        problems.push_back(read.message);
        return problems;
    }

    Board board;
    for (int slot = 0; slot < 128; ++slot)
        if (const Tiles* t = GameScene::tile_Array[static_cast<size_t>(slot)].get())
            board.tile[static_cast<size_t>(slot)] = t->tileType;
    for (int slot = 0; slot < 64; ++slot)
        board.stone[static_cast<size_t>(slot)] = GameScene::stones[static_cast<size_t>(slot)];
    const auto& targets = LevelReadFromJson::target_Values;
    // Target kinds count from 1 and the array from 0: kind 13 is read at index 12.
    auto wanted = [&](int kind) { return targets[static_cast<size_t>(kind - 1)]; };

    // No moves or no cell: the reader refuses such a file itself (the game would too).
    std::vector<int> spawns;
    for (int slot = 64; slot < 128; ++slot)
        if (board.tile[static_cast<size_t>(slot)] != 0) spawns.push_back(slot);
    const auto fed = board.reach(spawns);
    for (int slot = 0; slot < 64; ++slot)
        if (board.tile[static_cast<size_t>(slot)] != 0 && !fed[static_cast<size_t>(slot)])
            problems.push_back("cell " + at(slot) +
                               " is walled in: no piece from the spawn rows can reach it");

    int ice = 0, floor = 0, stones = 0, markers = 0;
    std::array<std::vector<int>, 3> items;
    for (int slot = 0; slot < 128; ++slot) {
        const int t = board.tile[static_cast<size_t>(slot)];
        if (slot < 64) {
            // Only an ice block reports target 15; chains and locks break without a report.
            ice += t == tile::kIce;
            floor += isFloor(t);
            const int s = board.stone[static_cast<size_t>(slot)];
            // A stone or marker on a missing cell is no supply for a target.
            stones += s > 0 && s != kCollectMarker && t != 0;
            markers += s == kCollectMarker && t != 0;
        }
        // Up to level 4 the codes 6 to 8 are not taken for items, so an item target there is
        // reported as having no start. Items in the spawn rows count as starts too.
        if (t >= 6 && t <= 8 && level > 4) items[static_cast<size_t>(t - 6)].push_back(slot);
    }
    struct Supply {
        int kind, have;
        const char* what;
    };
    // A target of 0 never fails here. Target 14 asking for 12 with 10 stones on the board gives
    // one line.
    for (const Supply& s :
         {Supply{13, markers, "collect markers"}, Supply{14, stones, "stones"},
          Supply{15, ice, "ice blocks (chains and locks are no ice)"}, Supply{16, floor, "floor cells"}})
        if (wanted(s.kind) > s.have)
            problems.push_back(engine::format("target %d asks for %d but the board has %d %s", s.kind,
                                              wanted(s.kind), s.have, s.what));
    for (int kind : {9, 10, 17, 18, 19})
        if (wanted(kind) > 0 && !board.hasLine(4))
            problems.push_back(
                engine::format("target %d needs eliminators, but no four cells stand in a line", kind));
    // Kind 19 is in both lists: a board whose longest line is 4 fails it once, one whose longest
    // is 3 fails it twice.
    for (int kind : {12, 19, 21, 22})
        if (wanted(kind) > 0 && !board.hasLine(5))
            problems.push_back(
                engine::format("target %d needs colour bombs, but no five cells stand in a line", kind));

    for (int kind = 6; kind <= 8; ++kind) {
        if (wanted(kind) <= 0) continue;
        const auto& starts = items[static_cast<size_t>(kind - 6)];
        // New items appear only when one is collected, in a random spawn cell of row 8.
        if (starts.empty())
            problems.push_back(
                engine::format("target %d asks for items %d, but none starts on the board", kind, kind));
        for (int slot : starts)
            if (!board.reachesRowZero(slot))
                problems.push_back(
                    engine::format("item %d at %s can never reach row 0", kind, at(slot).c_str()));
        // Slot 64 + column is (8, column). Each spawn cell has to lead down by itself, as one
        // blocked column is enough to strand an item.
        for (int column = 0; column < kColumns; ++column)
            if (board.cell(8, column) && !board.reachesRowZero(64 + column))
                problems.push_back(
                    engine::format("an item %d appearing at (8, %d) can never reach row 0", kind, column));
    }
    return problems;
}

}  // namespace playbot
