/*
 * Reduces levels to a board shape and a set of mechanic names and reports where they are too
 * alike. readLayout copies a level out of the game's statics, and layoutText and layoutOfText turn
 * that copy into text and back. checkVariety groups the layouts by shape and mechanics, has
 * checkFinales judge the last level of each world, and then applies the limits that need the whole
 * set. Broken rules go into faults, and what the given levels cannot settle goes into unjudged.
 */
#include "VarietyCheck.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "LevelCheck.h"
#include "board/Codes.h"
#include "board/LevelReadFromJson.h"
#include "board/ProgressRecord.h"
#include "board/Tiles.h"
#include "platform/engine/Log.h"
#include "play/GameScene.h"

namespace playbot {

namespace {

constexpr int kWholeSet = 192;
constexpr int kFewestShapes = 60;
constexpr int kFullShareDivisor = 4;  // at most one level in this many
// The cell values of the first levels are their opening colours: the game plays every cell
// of them as a plain one.
constexpr int kOpeningColourLevels = 4;

// Sets bit row * 8 + column for each cell present in rows 0 to 7, reading from column 7 - column
// when mirrored. A board whose one cell is at row 0, column 0 gives 1, or 128 mirrored.
uint64_t cellsOf(const LevelLayout& l, bool mirror) {
    uint64_t mask = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (l.tile[static_cast<size_t>(row * 8 + (mirror ? 7 - column : column))] != 0)
                mask |= uint64_t{1} << (row * 8 + column);
    return mask;
}

// The smaller mask is the same for a board and its mirror image, so both get one key: 1 in the
// example above.
uint64_t shapeOf(const LevelLayout& l) { return std::min(cellsOf(l, false), cellsOf(l, true)); }

constexpr int kLevelsAWorld = ProgressRecord::kLevelsPerWorld;
constexpr const char* kTargetPrefix = "target ";

// The mechanics a player meets, as a sorted list of names.
std::string mechanicsOf(const LevelLayout& l) {
    // The set is sorted, so equal mechanics give equal text, and checkVariety can use it as a key.
    std::string text;
    for (const std::string& name : mechanicNames(l)) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "score only" : text;
}

std::string listed(const std::vector<int>& levels) {
    std::string list;
    for (int level : levels) list += (list.empty() ? "" : ", ") + std::to_string(level);
    return list;
}

// Each world's last level is its set piece: on a board shape no other level of the set uses,
// with every obstacle, bomb and item met in its world. Targets are left out: a level shows
// at most three, and a world asks for many more kinds.
void checkFinales(const std::vector<LevelLayout>& levels, VarietyVerdict& verdict) {
    std::map<uint64_t, std::vector<int>> byShape;
    for (const LevelLayout& l : levels) byShape[shapeOf(l)].push_back(l.level);
    for (const LevelLayout& finale : levels) {
        // A refused file leaves level 0, which divides evenly and would otherwise pass for a
        // finale.
        if (finale.level <= 0 || finale.level % kLevelsAWorld != 0) continue;
        // Worlds count from 0: with 48 levels a world, level 96 is the finale of world 1, which
        // starts at level 49.
        const int world = finale.level / kLevelsAWorld - 1, first = finale.level - kLevelsAWorld + 1;
        std::vector<int> same;
        for (int level : byShape[shapeOf(finale)])
            if (level != finale.level) same.push_back(level);
        if (!same.empty())
            verdict.faults.push_back(
                engine::format("level %d, the finale of world %d, is on the board shape of "
                               "level%s %s: a finale needs a shape of its own",
                               finale.level, world, same.size() == 1 ? "" : "s", listed(same).c_str()));
        const std::set<std::string> has = mechanicNames(finale);
        std::map<std::string, int> firstMet;  // mechanic -> the first level of the world with it
        int present = 0;
        for (const LevelLayout& l : levels) {
            if (l.level < first || l.level >= finale.level) continue;
            ++present;
            for (const std::string& name : mechanicNames(l))
                if (name.rfind(kTargetPrefix, 0) != 0 && !has.count(name) && !firstMet.count(name))
                    firstMet[name] = l.level;
        }
        if (!firstMet.empty()) {
            std::string missing;
            for (const auto& [name, level] : firstMet)
                missing +=
                    (missing.empty() ? "" : ", ") + engine::format("%s (level %d)", name.c_str(), level);
            verdict.faults.push_back(
                engine::format("level %d, the finale of world %d, lacks mechanics of its "
                               "world: %s",
                               finale.level, world, missing.c_str()));
        }
        // Levels absent from the set could bring more mechanics, so the judgement is marked as
        // partial; faults found above still stand.
        if (present < kLevelsAWorld - 1)
            verdict.unjudged.push_back(
                engine::format("level %d, the finale of world %d, is judged against the "
                               "%d of its world's other %d levels in the set",
                               finale.level, world, present, kLevelsAWorld - 1));
    }
}

}  // namespace

std::set<std::string> mechanicNames(const LevelLayout& l) {
    std::set<std::string> seen;
    for (size_t slot = 0; slot < l.tile.size(); ++slot) {
        const int t = l.tile[slot];
        if (t >= 6 && t <= 8) seen.insert(engine::format("item %d", t));
        // Rows 8 to 15 can add items but nothing else, and stone has no entries for them.
        if (slot >= 64) continue;
        if (t == tile::kIce) seen.insert("ice");
        if (t == tile::kChain) seen.insert("chain");
        if (t < tile::kChain) seen.insert("lock");
        if (t == tile::kBombStart) seen.insert("bomb");
        // Items and the bomb value are kept out, as they have names of their own above.
        if (t >= tile::kFirstFloorLayer && !(t >= 6 && t <= 8) && t != tile::kBombStart) seen.insert("floor");
        const int s = l.stone[slot];
        // A counter on a slot without a cell is left out.
        if (t != 0 && s == stone::kCollectMarker) seen.insert("marker");
        if (t != 0 && s > 0 && s != stone::kCollectMarker) seen.insert("stone");
    }
    for (size_t kind = 0; kind < l.target.size(); ++kind)
        if (l.target[kind] > 0) seen.insert(kTargetPrefix + std::to_string(kind + 1));
    return seen;
}

LevelLayout readLayout(const std::string& path, int level) {
    LevelLayout layout;
    // A refusal returns the default layout, whose level 0 marks it.
    if (!readLevelStatics(path, level).ok()) return layout;
    layout.level = level;
    for (size_t slot = 0; slot < layout.tile.size(); ++slot)
        if (const Tiles* t = GameScene::tile_Array[slot].get()) layout.tile[slot] = t->tileType;
    // Has to follow the copying of the tiles. Without it mechanicNames would take an opening
    // colour of 6 for item 6.
    if (level <= kOpeningColourLevels)
        for (size_t slot = 0; slot < layout.stone.size(); ++slot)
            if (layout.tile[slot] != tile::kNoCell) layout.tile[slot] = tile::kPlain;
    for (size_t slot = 0; slot < layout.stone.size(); ++slot) layout.stone[slot] = GameScene::stones[slot];
    for (size_t kind = 0; kind < layout.target.size(); ++kind)
        layout.target[kind] = LevelReadFromJson::target_Values[kind];
    return layout;
}

// Writes 215 numbers: the level, 128 tiles, 64 stone counters and 22 targets. layoutOfText reads
// them in the same order, so the two must change together.
std::string layoutText(const LevelLayout& l) {
    std::ostringstream out;
    out << l.level;
    for (int v : l.tile) out << ' ' << v;
    for (int v : l.stone) out << ' ' << v;
    for (int v : l.target) out << ' ' << v;
    return out.str();
}

LevelLayout layoutOfText(const std::string& text) {
    LevelLayout l;
    std::istringstream in(text);
    in >> l.level;
    for (int& v : l.tile) in >> v;
    for (int& v : l.stone) in >> v;
    for (int& v : l.target) in >> v;
    // A missing or malformed number leaves the stream failed, and level 0 then marks the layout,
    // though numbers read before it stay in the arrays. Empty text ends the same way.
    if (!in) l.level = 0;
    return l;
}

VarietyVerdict checkVariety(const std::vector<LevelLayout>& levels) {
    VarietyVerdict verdict;
    std::map<std::pair<uint64_t, std::string>, std::vector<int>> alike;
    std::set<uint64_t> shapes;
    std::set<int> numbers;
    int full = 0;
    for (const LevelLayout& l : levels) {
        const uint64_t shape = shapeOf(l);
        alike[{shape, mechanicsOf(l)}].push_back(l.level);
        shapes.insert(shape);
        numbers.insert(l.level);
        // All 64 bits set is the full square, which is its own mirror image.
        full += shape == ~uint64_t{0};
    }
    for (const auto& [key, same] : alike) {
        if (same.size() < 2) continue;
        verdict.faults.push_back("levels " + listed(same) + " share the board shape and the mechanics (" +
                                 key.second + ")");
    }
    // Runs before the early return, so finales are judged on a partial set too.
    checkFinales(levels, verdict);
    const int count = static_cast<int>(levels.size());
    // 192 distinct numbers from 1 to 192 can only be the complete set. The size test comes first
    // because begin() of an empty set must not be read.
    const bool whole = numbers.size() >= kWholeSet && *numbers.begin() == 1 && *numbers.rbegin() == kWholeSet;
    if (!whole) {
        verdict.unjudged.push_back(
            engine::format("the share of full squares and the number of shapes are judged on the whole set "
                           "of levels 1 to %d only",
                           kWholeSet));
        return verdict;
    }
    // Multiplying avoids the rounding of a division: of 192 levels, 48 full squares pass (192 is
    // not above 192) and 49 fail (196 is).
    if (full * kFullShareDivisor > count)
        verdict.faults.push_back(
            engine::format("%d of %d levels are the full 8 x 8 square: at most one in %d may be", full, count,
                           kFullShareDivisor));
    if (static_cast<int>(shapes.size()) < kFewestShapes)
        verdict.faults.push_back(engine::format("%d board shapes (mirror images counted once), fewer than %d",
                                                static_cast<int>(shapes.size()), kFewestShapes));
    return verdict;
}

}  // namespace playbot
