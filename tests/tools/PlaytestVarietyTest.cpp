// The variety of a set of levels: boards drawn as text, sets built from a few of them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/GameStatics.h"
#include "../support/TempDir.h"
#include "VarietyCheck.h"
#include "board/Tiles.h"
#include "play/GameScene.h"

namespace {

using playbot::LevelLayout;

// Rows top first; '#' a plain cell, '.' none, 'i' ice, 'c' a chain, '2' a floor, 'm' a
// collect marker, 'x' a stone, 'b' a bomb candy, '6' an item start.
LevelLayout layout(int level, const std::vector<std::string>& rows, std::vector<int> targets = {}) {
    // Targets that are not given keep whatever LevelLayout starts with, so most boards pass only
    // the first few.
    LevelLayout l;
    l.level = level;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // Text rows run from the top and slots from the bottom, hence 7 - row. The cell
            // with(kFull, 3, 3, 'i') changes is text row 3, which is board row 4 and slot 4 * 8 +
            // 3 = 35.
            const char c = rows[static_cast<size_t>(7 - row)][static_cast<size_t>(column)];
            const size_t slot = static_cast<size_t>(row * 8 + column);
            // The letters 'm' and 'x' fall through to 1, a plain cell, because their mark goes
            // into stone at the same slot. A digit from 2 to 8 is stored as its own number.
            l.tile[slot] = c == '.'                 ? 0
                           : c == 'i'               ? -1
                           : c == 'c'               ? -2
                           : c == 'b'               ? 10
                           : (c >= '2' && c <= '8') ? c - '0'
                                                    : 1;
            l.stone[slot] = c == 'm' ? 30 : c == 'x' ? 1 : 0;
            // Slots 64 to 127 are a second block of 64 cells. They are plain in every drawn board,
            // so two boards can differ only in the 64 cells that the text shows.
            l.tile[slot + 64] = 1;
        }
    // The list must not be longer than l.target, as nothing here checks it; the longest one passed
    // has 22 entries.
    for (size_t k = 0; k < targets.size(); ++k) l.target[k] = targets[k];
    return l;
}

const std::vector<std::string> kFull(8, "########");
// The top row lacks columns 0 and 1 here and columns 6 and 7 in kRightNotch, so each is the other
// read backwards.
const std::vector<std::string> kLeftNotch = {"..######", "########", "########", "########",
                                             "########", "########", "########", "########"};
const std::vector<std::string> kRightNotch = {"######..", "########", "########", "########",
                                              "########", "########", "########", "########"};

// The rows come in by value, so kFull and the other constants stay as they are and calls can be
// nested to set several cells. Row 0 is the top row, as in the text.
std::vector<std::string> with(std::vector<std::string> rows, int row, int column, char c) {
    rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = c;
    return rows;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Looks for a part of a line, so a test can pin the words it cares about while other faults stand
// beside them.
bool says(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PlaytestVarietyTest, LevelsAlikeInShapeAndMechanicsAreNamed) {
    struct Case {
        const char* what;
        std::vector<LevelLayout> set;
        std::string fault;  // empty: varied
    };
    // Messages count targets from 1: the list {20} sets index 0 and is reported as "target 1", and
    // a 1 at index 14 as "target 15". The amounts 20 and 35 are no difference, only which targets
    // are set. With neither targets nor special cells, the message reads "score only".
    const std::vector<Case> cases = {
        {"one shape, other targets", {layout(20, kFull, {20}), layout(21, kFull, {0, 20})}, ""},
        {"one shape and targets, other counts",
         {layout(20, kFull, {20}), layout(21, kFull, {35})},
         "levels 20, 21 share the board shape and the mechanics (target 1)"},
        {"a mirror image is the same shape",
         {layout(30, kLeftNotch), layout(31, kRightNotch)},
         "levels 30, 31 share the board shape and the mechanics (score only)"},
        {"ice against a chain", {layout(40, with(kFull, 3, 3, 'i')), layout(41, with(kFull, 3, 3, 'c'))}, ""},
        {"ice placed elsewhere is the same mechanic",
         {layout(40, with(kFull, 3, 3, 'i'), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
          layout(41, with(kFull, 5, 1, 'i'), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
         "levels 40, 41 share the board shape and the mechanics (ice, target 15)"},
        {"a bomb candy makes it another level",
         {layout(50, kFull, {9}), layout(51, with(kFull, 4, 4, 'b'), {9})},
         ""},
        {"markers and stones differ",
         {layout(60, with(kFull, 2, 2, 'm')), layout(61, with(kFull, 2, 2, 'x'))},
         ""},
    };
    for (const Case& c : cases) {
        const auto verdict = playbot::checkVariety(c.set);
        // A varied set must give no fault at all, while a faulty one must give the expected line,
        // possibly among others.
        if (c.fault.empty())
            EXPECT_TRUE(verdict.faults.empty()) << c.what << ": " << joined(verdict.faults);
        else
            EXPECT_TRUE(says(verdict.faults, c.fault)) << c.what << ": " << joined(verdict.faults);
    }
}

// Levels 1 to 192, each with targets of its own: the first `full` on the full square, the
// others on 30 shapes of one missing cell.
std::vector<LevelLayout> wholeSet(int full) {
    std::vector<LevelLayout> set;
    for (int level = 1; level <= 192; ++level) {
        std::vector<std::string> rows = kFull;
        // The remainder of level by 30 picks the cell: row 0 to 7, column 0 to 3. Level 59 leaves
        // 29, so row 7, column 1. Staying in the left four columns keeps any two of the 30 shapes
        // from being mirror images, which would lower the count.
        if (level > full) rows = with(rows, level % 30 / 4, level % 30 % 4, '.');
        std::vector<int> targets(22, 0);
        // Two targets make each level's set unique, so no pair fault mixes in. The second lies
        // level / 22 + 1 places after the first, 1 to 9 steps around a ring of 22, and no other
        // level has the same pair. Level 23 sets indexes 1 and 3.
        targets[static_cast<size_t>(level % 22)] = 1;
        targets[static_cast<size_t>((level / 22 + level % 22 + 1) % 22)] = 1;
        set.push_back(layout(level, rows, targets));
    }
    return set;
}

TEST(PlaytestVarietyTest, TheWholeSetCountsItsShapesAndFullSquares) {
    // 48 full squares are still accepted and 49 are not, so the two calls pin both sides of the
    // limit. The 144 other levels use all 30 notched shapes, which with the full square makes 31.
    auto many = playbot::checkVariety(wholeSet(48));
    EXPECT_FALSE(says(many.faults, "full 8 x 8")) << joined(many.faults);
    EXPECT_TRUE(says(many.faults, "31 board shapes")) << joined(many.faults);
    EXPECT_TRUE(many.unjudged.empty());
    auto tooFull = playbot::checkVariety(wholeSet(49));
    EXPECT_TRUE(says(tooFull.faults, "49 of 192 levels are the full 8 x 8 square")) << joined(tooFull.faults);

    // A part of the set is judged on its pairs only.
    std::vector<LevelLayout> part(9, layout(1, kFull));
    // Level i + 1 sets its first i + 1 targets, so level 1 has one and level 9 has nine. All nine
    // share the full square, yet no two have the same targets.
    for (int i = 0; i < 9; ++i)
        part[static_cast<size_t>(i)] = layout(i + 1, kFull, std::vector<int>(static_cast<size_t>(i + 1), 1));
    // Nine full squares and a single shape bring no fault here, because the counts over shapes and
    // squares wait for all 192 levels. The check reports that as unjudged instead.
    const auto partial = playbot::checkVariety(part);
    EXPECT_TRUE(partial.faults.empty()) << joined(partial.faults);
    EXPECT_TRUE(says(partial.unjudged, "whole set"));
}

TEST(PlaytestVarietyTest, ShapesAreCountedMirrorImagesOnce) {
    // One full square and 191 levels on shapes of one missing cell: column c and 7 - c
    // are mirror images, so 4 columns x 8 rows give 32 shapes.
    std::vector<LevelLayout> set;
    for (int level = 1; level <= 192; ++level) {
        // The missing cell runs through all 64 positions three times, so levels 1, 65 and 129 lack
        // the same one. Every level here lacks a cell.
        const int cell = (level - 1) % 64;
        std::vector<int> targets(22, 0);
        // The first target tells the three rounds apart, the second the mirror images within a
        // round. Levels 1 and 8 lack columns 0 and 7 of the top row, which is one shape, but their
        // second targets are 3 and 10.
        targets[static_cast<size_t>((level - 1) / 64)] = 1;
        targets[static_cast<size_t>(3 + (level - 1) % 19)] = 1;
        set.push_back(layout(level, with(kFull, cell / 8, cell % 8, '.'), targets));
    }
    const auto verdict = playbot::checkVariety(set);
    EXPECT_TRUE(says(verdict.faults, "32 board shapes (mirror images counted once), fewer than 60"))
        << joined(verdict.faults);
}

// A world in small: a finale judged against the levels of its world that the set holds.
TEST(PlaytestVarietyTest, AWorldFinaleHasAShapeOfItsOwnAndEveryMechanicOfItsWorld) {
    // This top row reads the same from both sides, and no other level in the cases has it unless
    // it is the finale.
    const std::vector<std::string> crown = {"#..##..#", "########", "########", "########",
                                            "########", "########", "########", "########"};
    const LevelLayout iced = layout(5, with(kFull, 3, 3, 'i'));
    const LevelLayout marked = layout(9, with(with(kFull, 2, 2, 'm'), 0, 4, '6'));
    // Worlds hold 48 levels each, so level 60 is in world 1, and the bomb candy it brings must not
    // be demanded of level 48.
    const LevelLayout bombed = layout(60, with(kLeftNotch, 4, 4, 'b'));  // world 1: not asked of 48
    // The '6' replaces a cell that the crown keeps, so the shape stays the crown. The board has
    // ice, a marker and the item but no bomb candy, and must still pass beside bombed.
    const std::vector<std::string> whole = with(with(with(crown, 3, 3, 'i'), 2, 2, 'm'), 0, 4, '6');
    struct Case {
        const char* what;
        std::vector<LevelLayout> set;
        std::vector<std::string> faults;  // empty: the finale is sound
    };
    // Shapes are compared across worlds: level 30 is in world 0, yet it takes the shape from level
    // 96 in world 1. Mechanics are gathered within the finale's own world. A chain still counts as
    // a cell, so level 150 has the full shape of level 192.
    const std::vector<Case> cases = {
        {"every mechanic on a shape of its own", {iced, marked, bombed, layout(48, whole, {1})}, {}},
        {"mechanics missing are named with the level that brought them",
         {iced, marked, layout(48, with(crown, 3, 3, 'i'), {1})},
         {"level 48, the finale of world 0, lacks mechanics of its world: item 6 (level 9), marker (level "
          "9)"}},
        {"a target kind is no mechanic a finale must carry",
         {iced, layout(7, kFull, {0, 0, 0, 0, 0, 0, 0, 0, 1}), layout(48, with(crown, 3, 3, 'i'), {1})},
         {}},
        {"the mirror image of another level's shape is that shape",
         {layout(30, {"#..##.#.", "########", "########", "########", "########", "########", "########",
                      "########"}),
          layout(96, {".#.##..#", "########", "########", "########", "########", "########", "########",
                      "########"})},
         {"level 96, the finale of world 1, is on the board shape of level 30: a finale needs a shape of its "
          "own"}},
        {"both faults of the last world",
         {layout(150, with(kFull, 1, 1, 'c')), layout(192, kFull, {1})},
         {"level 192, the finale of world 3, is on the board shape of level 150",
          "level 192, the finale of world 3, lacks mechanics of its world: chain (level 150)"}},
    };
    for (const Case& c : cases) {
        const auto verdict = playbot::checkVariety(c.set);
        std::vector<std::string> finaleFaults;
        // Other kinds of fault may turn up in such small sets, so only lines about a finale are
        // kept. Comparing their number as well makes an unexpected finale fault fail the case.
        for (const auto& line : verdict.faults)
            if (line.find("finale") != std::string::npos) finaleFaults.push_back(line);
        EXPECT_EQ(finaleFaults.size(), c.faults.size()) << c.what << ": " << joined(verdict.faults);
        for (const auto& fault : c.faults)
            EXPECT_TRUE(says(finaleFaults, fault)) << c.what << ": " << joined(verdict.faults);
        // A finale has 47 other levels in its world and each set holds fewer, so the check must
        // also say that its verdict is incomplete.
        EXPECT_TRUE(says(verdict.unjudged, "other 47 levels in the set")) << c.what;
    }
}

// The tile array and the game's statics outlive a test, so TearDown clears both; otherwise the
// next test would start with what this one left there.
class PlaytestLayoutTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& tile : GameScene::tile_Array) tile.reset();
        testsupport::resetGameStatics();
    }
    testsupport::TempDir dir_;
};

// The layout read from a file through the game's reader survives its text form.
TEST_F(PlaytestLayoutTest, AFileReadsIntoItsLayout) {
    std::string a;
    // Sixteen rows of eight give the 128 cells of a layout. Unlike the drawn boards, file rows run
    // in slot order, so row 2 fills slots 16 to 23.
    for (int row = 0; row < 16; ++row)
        a += std::string(row ? ", " : "") +
             (row == 2 ? "[0, -1, 2, 6, 1, 1, 1, 1]" : "[1, 1, 1, 1, 1, 1, 1, 1]");
    std::string b = "[0, 0, 0, 0, 0, 30, 0, 0]";
    for (int row = 1; row < 8; ++row) b += ", [0, 0, 0, 0, 0, 0, 0, 0]";
    const auto file = dir_.path() / "57.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(file)
        << "{\"target\": 1000, \"gap\": 0, \"move\": 20, \"a\": [" << a
        << "], \"target_2\": [0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0], \"b\": ["
        << b << "]}";
    const LevelLayout read = playbot::readLayout(file.string(), 57);
    ASSERT_EQ(read.level, 57);
    EXPECT_EQ(read.tile[16], 0);
    EXPECT_EQ(read.tile[17], -1);
    EXPECT_EQ(read.tile[18], 2);
    EXPECT_EQ(read.tile[19], 6);
    EXPECT_EQ(read.stone[5], 30);
    EXPECT_EQ(read.target[5], 2);
    // Comparing whole arrays also covers the cells and targets not checked one by one above.
    const LevelLayout back = playbot::layoutOfText(playbot::layoutText(read));
    EXPECT_EQ(back.level, 57);
    EXPECT_EQ(back.tile, read.tile);
    EXPECT_EQ(back.stone, read.stone);
    EXPECT_EQ(back.target, read.target);
    // A file that is not there gives level 0 rather than the number asked for, which is how a
    // caller can tell that reading failed.
    EXPECT_EQ(playbot::readLayout((dir_.path() / "none.json").string(), 58).level, 0);

    // One of the first levels, whose cell values are the opening colours: every cell is plain.
    const auto first = dir_.path() / "3.json";
    // The replacement works on a copy of a and swaps the 13 characters that open row 2, so slots
    // 16 to 19 now hold 0, 3, 2 and 5.
    std::ofstream(first)
        << "{\"target\": 1000, \"gap\": 0, \"move\": 20, \"a\": ["
        << std::string(a).replace(a.find("[0, -1, 2, 6,"), 13, "[0, 3, 2, 5,")
        << "], \"target_2\": [1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
           "\"b\": ["
        << b << "]}";
    const LevelLayout opening = playbot::readLayout(first.string(), 3);
    ASSERT_EQ(opening.level, 3);
    EXPECT_EQ(opening.tile[16], 0);
    // In level 57 the value 2 was kept, while here 3, 2 and 5 all read as 1. Only the 0 in slot 16
    // still means no cell.
    for (size_t slot : {17, 18, 19, 20}) EXPECT_EQ(opening.tile[slot], 1) << slot;
}

}  // namespace
