/*
 * Feeds level files to the reader and checks what lands in the static board, target and stone
 * arrays. Files come from the fixture folder or are written as text into a temporary folder, and
 * read() sets the level number before it calls the reader. Valid files are checked value by value,
 * and random pieces over many seeds. For refused files a snapshot taken before the read must equal
 * one taken after it, so a reader that stores values while it is still checking them fails here.
 * The first row in a file is row 0, the bottom one, which is the reverse of the order that draw()
 * takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../support/TempDir.h"
#include "BoardFixture.h"
#include "board/LevelReadFromJson.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"

namespace {

namespace fs = std::filesystem;

// Every static the reader may write, with the identity of each cell record.
struct Snapshot {
    std::array<int, 128> level;
    std::array<int, 22> targets;
    int moves, target, gap;
    std::array<int, 64> stones;
    // Compared by address, so a cell record replaced by another with the same type still counts as
    // a change.
    std::array<const Tiles*, 128> tiles;
    // Catches a record that was kept but altered in place, which the address alone would not show.
    std::array<int, 128> tileTypes;

    static Snapshot take() {
        // The values follow the order in which the members are declared, so a new member must be
        // added at the same place in both. The two empty ones at the end are filled by the loop
        // below.
        Snapshot s{LevelReadFromJson::level_Array,
                   LevelReadFromJson::target_Values,
                   LevelReadFromJson::moves,
                   LevelReadFromJson::target,
                   LevelReadFromJson::drawing_Gap,
                   GameScene::stones,
                   {},
                   {}};
        for (size_t i = 0; i < 128; ++i) {
            s.tiles[i] = GameScene::tile_Array[i].get();
            // A slot without a record reads as 0, like a hole. The null pointer stored beside it
            // keeps the two apart.
            s.tileTypes[i] = s.tiles[i] ? s.tiles[i]->tileType : 0;
        }
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

// Slots run row by row from the bottom, eight to a row: row 5, column 4 is slot 5 * 8 + 4 = 44.
int levelAt(int row, int column) {
    return LevelReadFromJson::level_Array[static_cast<size_t>(row * 8 + column)];
}

class LevelReadFromJsonTest : public boardtest::BoardFixture {
protected:
    void SetUp() override {
        // The base goes first because it resets the game statics and clears the board. The asset
        // settings are then saved before they are changed, since the file helper is shared with
        // the other tests of the program.
        BoardFixture::SetUp();
        auto& files = engine::FileUtils::getInstance();
        savedRoot_ = files.getAssetRoot();
        savedPaths_ = files.getSearchPaths();
        files.setAssetRoot(BONBON_TEST_FIXTURES);
        files.setSearchPaths({});
        savedLevel_ = GameScene::currentLevelNumber;
        // A fixed seed makes the random pieces the same from run to run. Tests that need a spread
        // of boards seed again themselves.
        engine::Random::shared().seed(7);
    }
    void TearDown() override {
        auto& files = engine::FileUtils::getInstance();
        files.setAssetRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        GameScene::currentLevelNumber = savedLevel_;
        BoardFixture::TearDown();
    }

    LevelFileResult read(const std::string& name, int level) {
        // Must be set before the read, because the reader judges cells by the level number: a 6 in
        // the designed rows is refused for level 3 and accepted for level 5.
        GameScene::currentLevelNumber = level;
        return LevelReadFromJson::read_Json(name);
    }

    // Writes `text` to a file of its own and returns its absolute name.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = tmp_ / name;
        // Binary mode keeps the bytes exactly as given, which the byte-order mark cases rely on.
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    int savedLevel_ = 0;
    // Has to stay declared above tmp_: members are initialised in the order of declaration, and
    // tmp_ asks this one for its path.
    testsupport::TempDir scratch_{"bonbon-levels-"};
    fs::path tmp_ = scratch_.path();
};

// --- valid files ------------------------------------------------------------------------

TEST_F(LevelReadFromJsonTest, DesignedLevelKeepsItsBoardAndSpawnRowsAreRandom) {
    const auto r = read("levels/designed.json", 3);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(LevelReadFromJson::target, 1500);
    EXPECT_EQ(LevelReadFromJson::drawing_Gap, 0);
    EXPECT_EQ(LevelReadFromJson::moves, 18);
    EXPECT_EQ(LevelReadFromJson::target_Values[0], 10);
    EXPECT_EQ(LevelReadFromJson::target_Values[3], 12);
    const int row0[] = {1, 2, 3, 4, 5, 1, 2, 3};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(levelAt(0, c), row0[c]);
        // For a colour cell the same number goes into both arrays, as the piece and as the cell
        // type.
        EXPECT_EQ(GameScene::tile_Array[static_cast<size_t>(c)]->tileType, row0[c]);
    }
    // Designed runs stay as drawn.
    EXPECT_EQ(levelAt(2, 0), 3);
    EXPECT_EQ(levelAt(2, 1), 3);
    EXPECT_EQ(levelAt(2, 3), 3);
    // Holes in the designed board: no piece, no cell.
    EXPECT_EQ(levelAt(1, 0), 0);
    EXPECT_EQ(GameScene::tileAtColumn(1, 0), 0);
    // Slots 64..127 are rows 8..15, the spawn rows. They must hold a colour from 1 to 5 even
    // though the rows below them are designed.
    for (int slot = 64; slot < 128; ++slot) {
        EXPECT_GE(LevelReadFromJson::level_Array[slot], 1);
        EXPECT_LE(LevelReadFromJson::level_Array[slot], 5);
    }
}

TEST_F(LevelReadFromJsonTest, SpawnRowAvoidsAVerticalRunWithTheDesignedTopRows) {
    // Rows 6 and 7 of the designed board are all colour 2.
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        engine::Random::shared().seed(seed);
        ASSERT_TRUE(read("levels/designed.json", 2).ok());
        // Row 8 lies directly on rows 6 and 7, so a 2 here would complete three 2s up the column.
        // One hundred seeds with eight columns give 800 chances for it to slip through.
        for (int c = 0; c < 8; ++c) ASSERT_NE(levelAt(8, c), 2) << "seed " << seed << " column " << c;
    }
}

TEST_F(LevelReadFromJsonTest, OrdinaryOpeningHasNoRunOfThreeOverManySeeds) {
    // Collects the colours over the whole loop, so that a reader which avoids runs by leaving out
    // a colour fails at the end.
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random::shared().seed(seed);
        ASSERT_TRUE(read("levels/ordinary.json", 5).ok());
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 8; ++c) {
                const int v = levelAt(r, c);
                const int tile = GameScene::tileAtColumn(r, c);
                // Holes are left out before the run test, since three of them side by side hold
                // equal zeros and would look like a run.
                if (tile == 0) {
                    ASSERT_EQ(v, 0) << r << "," << c;
                    continue;
                }
                ASSERT_GE(v, 1);
                ASSERT_LE(v, 5);
                seen.insert(v);
                // Looking left and down is enough, because a run is caught at its last cell: one
                // in columns 3, 4 and 5 shows up at c = 5. The bounds keep the look-back inside
                // the board.
                const bool rowRun = c >= 2 && v == levelAt(r, c - 1) && v == levelAt(r, c - 2);
                const bool columnRun = r >= 2 && v == levelAt(r - 1, c) && v == levelAt(r - 2, c);
                ASSERT_FALSE(rowRun || columnRun) << "seed " << seed << " at " << r << "," << c;
            }
        }
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(LevelReadFromJsonTest, OrdinaryLevelCellsObstaclesAndStones) {
    const auto r = read("levels/ordinary.json", 5);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(LevelReadFromJson::moves, 25);
    EXPECT_EQ(LevelReadFromJson::target, 4000);
    EXPECT_EQ(LevelReadFromJson::target_Values[2], 20);
    // Ice over a random starting piece.
    EXPECT_EQ(GameScene::tileAtColumn(5, 4), -1);
    EXPECT_GE(levelAt(5, 4), 1);
    EXPECT_LE(levelAt(5, 4), 5);
    // Stone rows of ten values: the first eight are used and nothing spills into row 1.
    const int row0[] = {1, 2, 3, 4, 5, 0, 30, 1};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(GameScene::stones[static_cast<size_t>(c)], row0[c]);
    // Slot 8 is row 1, column 0, and holds that row's own first value. Slot 9 would hold a
    // leftover value if the ten numbers of row 0 were copied straight on.
    EXPECT_EQ(GameScene::stones[8], 30);
    EXPECT_EQ(GameScene::stones[9], 0);
}

TEST_F(LevelReadFromJsonTest, ShortFileOverwritesOnlyWhatItGives) {
    // A full level goes in first, so that a value the short file leaves out has something
    // recognisable to keep.
    ASSERT_TRUE(read("levels/designed.json", 3).ok());
    LevelReadFromJson::drawing_Gap = 2;  // a file without "gap" keeps it
    const Snapshot before = Snapshot::take();
    const auto r = read("levels/partial.json", 3);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(LevelReadFromJson::moves, 7);
    EXPECT_EQ(LevelReadFromJson::target, before.target);
    EXPECT_EQ(LevelReadFromJson::drawing_Gap, before.gap);
    EXPECT_EQ(levelAt(0, 0), 4);
    EXPECT_EQ(levelAt(0, 1), 4);
    EXPECT_EQ(levelAt(1, 0), 0);
    EXPECT_EQ(levelAt(0, 2), before.level[2]);
    // Slot 2 is not in the file and keeps its very record, whereas slot 0 is given and gets a new
    // one.
    EXPECT_EQ(GameScene::tile_Array[2].get(), before.tiles[2]);
    EXPECT_NE(GameScene::tile_Array[0].get(), before.tiles[0]);
    EXPECT_EQ(LevelReadFromJson::target_Values[0], 5);
    EXPECT_EQ(LevelReadFromJson::target_Values[3], before.targets[3]);
    EXPECT_EQ(GameScene::stones, before.stones);
}

TEST_F(LevelReadFromJsonTest, StartingColourConstraints) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> cells;  // slot, value written before the draw
        int row, column;
        int excluded;  // 0: every colour may come
    };
    const Case cases[] = {
        {"two equal on the left", {{0, 3}, {1, 3}}, 0, 2, 3},
        {"two equal below", {{8 * 0 + 5, 4}, {8 * 1 + 5, 4}}, 2, 5, 4},
        {"hole between", {{0, 1}, {1, 1}, {2, 0}}, 0, 3, 0},
        {"hole below", {{8 * 0 + 6, 2}, {8 * 1 + 6, 0}}, 2, 6, 0},
        {"only one neighbour", {{0, 5}}, 0, 1, 0},
        {"different pair", {{0, 1}, {1, 2}}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind, since an old pair beside the cell would forbid
        // a colour by accident.
        LevelReadFromJson::level_Array.fill(0);
        for (auto [slot, value] : c.cells) LevelReadFromJson::level_Array[static_cast<size_t>(slot)] = value;
        std::set<int> drawn;
        // The draw depends on the neighbours already written to the left and below. With 300 draws
        // it is next to impossible for an allowed colour to stay unseen, so the set shows exactly
        // what is permitted.
        for (int i = 0; i < 300; ++i) drawn.insert(LevelReadFromJson::createIntialArray(c.row, c.column));
        std::set<int> expected{1, 2, 3, 4, 5};
        // With 0 nothing is removed, as 0 is not in the set, and the five colours are all
        // expected. With 3 the set becomes 1, 2, 4, 5.
        expected.erase(c.excluded);
        EXPECT_EQ(drawn, expected) << c.what;
    }
}

// --- invalid files ----------------------------------------------------------------------

std::string rows(int count, int width) {
    // Builds the text of one row and repeats it: rows(2, 3) gives [[1,1,1],[1,1,1]].
    std::string row = "[";
    for (int i = 0; i < width; ++i) row += i ? ",1" : "1";
    row += "]";
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + row;
    return out + "]";
}

// `rows` (as rows() gives them) with one more row at the end.
std::string withRow(std::string rows, const std::string& row) {
    // The closing bracket becomes a comma, then the new row and a fresh bracket follow: [[1]] with
    // [2] gives [[1],[2]]. The list must already hold a row, or the text would begin with a stray
    // comma.
    rows.back() = ',';
    return rows + row + "]";
}

TEST_F(LevelReadFromJsonTest, InvalidFilesChangeNothingAndSayWhy) {
    struct Case {
        const char* name;
        std::string text;
        LevelFileError error;
        // Cases without a number are read as level 5, where the limits for designed cells do not
        // apply and cannot hide the error under test.
        int level = 5;
    };
    // A playable level left open after the key "b", so a case adds its stone list and the closing
    // brace. With such a start the fault in the added part is the sole reason for refusal.
    const std::string fullLevel = "\"move\": 9, \"target\": 99, \"gap\": 0, \"a\": " + rows(16, 8) +
                                  ", \"target_2\": [1, 2, 3], \"b\": ";
    // Most cases sit just past a limit: 23 target entries for 22 places, or four non-zero counts
    // where three are accepted. The gap moves the board by half a cell, 27.5 units, so with gap 1
    // column 7 is centred at 432.5 + 27.5 = 460 and its right edge is at 487.5, beyond the 480
    // wide screen. The oversized file is padded with 2 << 20 = 2097152 spaces and is otherwise a
    // valid level.
    const Case cases[] = {
        {"not-json.json", "{\"a\": [[1, 2", LevelFileError::NotJson},
        {"empty.json", "", LevelFileError::NotJson},
        {"array-root.json", "[1, 2, 3]", LevelFileError::NotObject},
        {"a-17-rows.json", "{\"a\": " + rows(17, 8) + "}", LevelFileError::TooManyRows},
        {"a-row-of-9.json", "{\"a\": " + rows(3, 9) + "}", LevelFileError::RowTooLong},
        {"b-9-rows.json", "{\"b\": " + rows(9, 8) + "}", LevelFileError::TooManyRows},
        {"targets-23.json", "{\"target_2\": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}",
         LevelFileError::TooManyTargets},
        {"four-targets.json", "{\"target_2\": [1, 0, 2, 3, 4]}", LevelFileError::TooManyTargetKinds},
        {"float-cell.json", "{\"a\": [[1, 1.5]]}", LevelFileError::NotInteger},
        {"string-move.json", "{\"move\": \"20\"}", LevelFileError::NotInteger},
        {"null-gap.json", "{\"gap\": null}", LevelFileError::NotInteger},
        {"huge-target.json", "{\"target\": 10000000000}", LevelFileError::NotInteger},
        {"bool-target-count.json", "{\"target_2\": [true]}", LevelFileError::NotInteger},
        {"a-not-array.json", "{\"a\": 5}", LevelFileError::WrongType},
        {"a-row-not-array.json", "{\"a\": [1, 2]}", LevelFileError::WrongType},
        {"targets-object.json", "{\"target_2\": {\"1\": 4}}", LevelFileError::WrongType},
        {"b-row-not-array.json", "{\"b\": [[0], \"0\"]}", LevelFileError::WrongType},
        // Everything valid up to the very last stone value: no mix of two levels.
        {"bad-last-stone.json", "{" + fullLevel + "[[0,0,0,0,0,0,0,\"x\"]]}", LevelFileError::NotInteger},
        {"designed-item.json", "{\"a\": [[1, 2, 6]]}", LevelFileError::DesignedCellOutOfRange, 3},
        {"designed-ice.json", "{\"a\": [[1, -1]]}", LevelFileError::DesignedCellOutOfRange, 4},
        // Values the game cannot show or play.
        {"negative-moves.json", "{\"move\": -1}", LevelFileError::MovesOutOfRange, 2},
        {"no-moves.json", "{\"move\": 0}", LevelFileError::MovesOutOfRange},
        {"moves-100.json", "{\"move\": 100}", LevelFileError::MovesOutOfRange},
        {"negative-goal.json", "{\"target\": -5}", LevelFileError::ScoreGoalOutOfRange},
        {"goal-7-digits.json", "{\"target\": 1000000}", LevelFileError::ScoreGoalOutOfRange},
        {"negative-count.json", "{\"target_2\": [0, -4]}", LevelFileError::TargetCountOutOfRange},
        {"count-100.json", "{\"target_2\": [100]}", LevelFileError::TargetCountOutOfRange},
        {"gap-15.json", "{\"gap\": 15}", LevelFileError::GapOutOfRange},
        {"gap-off-right.json", "{\"gap\": 1, \"a\": " + rows(1, 8) + "}", LevelFileError::GapOutOfRange},
        {"gap-off-left.json", "{\"gap\": -1, \"a\": [[1]]}", LevelFileError::GapOutOfRange},
        {"cell-9.json", "{\"a\": [[1, 9]]}", LevelFileError::UnknownCellValue},
        {"cell-11.json", "{\"a\": [[11]]}", LevelFileError::UnknownCellValue},
        {"cell-minus-7.json", "{\"a\": [[-7]]}", LevelFileError::UnknownCellValue},
        {"designed-spawn-cell-9.json", "{\"a\": " + withRow(rows(8, 8), "[1, 9]") + "}",
         LevelFileError::UnknownCellValue, 1},
        {"negative-stone.json", "{\"b\": [[0, -1]]}", LevelFileError::UnknownStoneValue},
        {"stone-6.json", "{\"b\": [[6]]}", LevelFileError::UnknownStoneValue},
        {"stone-31.json", "{\"b\": [[], [31]]}", LevelFileError::UnknownStoneValue},
        // A level that could never be played (0 moves, or nothing to play on).
        {"empty-object.json", "{}", LevelFileError::NoMoves},
        {"no-move.json", "{\"target\": 99, \"a\": " + rows(16, 8) + "}", LevelFileError::NoMoves},
        {"no-board.json", "{\"move\": 9, \"target\": 99}", LevelFileError::NoCells},
        {"only-holes.json", "{\"move\": 9, \"a\": [[0, 0, 0, 0, 0, 0, 0, 0], [0]]}", LevelFileError::NoCells},
        {"only-spawn-cells.json",
         "{\"move\": 9, \"a\": " + withRow(std::string("[[],[],[],[],[],[],[],[]]"), "[1, 1]") + "}",
         LevelFileError::NoCells},
        // Only the whole byte-order mark is passed over.
        {"mark-tail.json", "\xbf{" + fullLevel + "[]}", LevelFileError::NotJson},
        {"mark-head.json", "\xef\xbb{" + fullLevel + "[]}", LevelFileError::NotJson},
        {"huge.json", "{" + fullLevel + "[]" + std::string(2u << 20, ' ') + "}", LevelFileError::TooLarge},
    };
    for (const Case& c : cases) {
        engine::Random::shared().seed(3);
        // Loads a good level before each case, so the snapshot holds real values and fresh records
        // that a partly applied file would disturb.
        ASSERT_TRUE(read("levels/ordinary.json", 5).ok());
        const Snapshot before = Snapshot::take();
        const std::string file = write(c.name, c.text);
        const auto r = read(file, c.level);
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        EXPECT_FALSE(r.ok()) << c.name;
        // The message has to name the file, so that a bad level can be found from the log text
        // alone.
        EXPECT_NE(r.message.find(file), std::string::npos) << c.name << ": " << r.message;
        EXPECT_TRUE(Snapshot::take() == before) << c.name;
    }
}

TEST_F(LevelReadFromJsonTest, EdgeValuesTheGameCanShowAreAccepted) {
    // Values right at the edge of what is accepted. Gap 14 puts column 0 at 47.5 + 14 * 27.5 =
    // 432.5, the place column 7 has without a gap. Gap -2 moves column 1 to where column 0
    // normally is, which works because column 0 holds a hole.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"one-move.json", "{\"move\": 1, \"target\": 0}"},
        {"largest.json", "{\"move\": 99, \"target\": 999999, \"target_2\": [99, 0, 99]}"},
        {"every-cell-type.json", "{\"a\": [[-6, -5, -4, -3, -2, -1, 0, 1], [2, 3, 4, 5, 6, 7, 8, 10]]}"},
        {"stones.json", "{\"b\": [[0, 1, 2, 3, 4, 5, 30, 0, -99]]}"},  // past the 8th: unused
        {"seven-columns-centred.json", "{\"gap\": 1, \"a\": [[1, 1, 1, 1, 1, 1, 1, 0]]}"},
        {"right-columns-shifted-left.json", "{\"gap\": -2, \"a\": [[0, 1, 1, 1, 1, 1, 1, 1]]}"},
        {"one-column-far-right.json", "{\"gap\": 14, \"a\": [[1, 0, 0, 0, 0, 0, 0, 0]]}"},
        // Spawn rows stay under the overlay, shifted or not.
        {"spawn-row-past-the-edge.json",
         "{\"gap\": 2, \"a\": " + withRow(rows(8, 7), "[1, 1, 1, 1, 1, 1, 1, 1]") + "}"},
        // The mark some editors write in front of UTF-8.
        {"byte-order-mark.json", "\xef\xbb\xbf{\"move\": 3, \"a\": [[1]]}"},
    };
    for (const Case& c : cases) {
        // Each file is a whole playable level: moves and a cell, then the case's members.
        std::string text = c.text;
        // Searching for the brace also steps over a byte-order mark, so inserted text lands inside
        // the object and the mark stays in front.
        const size_t open = text.find('{') + 1;
        if (text.find("\"move\"") == std::string::npos) text.insert(open, "\"move\": 5, ");
        // Goes in at the same offset as the move count and so ends up before it: a file with just
        // "b" becomes "a", "move", "b".
        if (text.find("\"a\"") == std::string::npos) text.insert(open, "\"a\": [[1]], ");
        const auto r = read(write(c.name, text), 5);
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.message;
    }
    // The gap comes from the spawn row case. The last file gives none and leaves it as it was.
    EXPECT_EQ(LevelReadFromJson::drawing_Gap, 2);
}

TEST_F(LevelReadFromJsonTest, MissingFileChangesNothing) {
    ASSERT_TRUE(read("levels/ordinary.json", 5).ok());
    const Snapshot before = Snapshot::take();
    const auto r = read("Level/999.json", 5);
    EXPECT_EQ(r.error, LevelFileError::Missing);
    // Here the message is matched against the relative name that was passed in.
    EXPECT_NE(r.message.find("Level/999.json"), std::string::npos) << r.message;
    EXPECT_TRUE(Snapshot::take() == before);
}

TEST_F(LevelReadFromJsonTest, DesignedValuesAreOnlyLimitedInTheFirstLevels) {
    const std::string file = write("item.json", "{\"move\": 5, \"a\": [[1, 2, 6], [-1]]}");
    // Read as level 5, this file passes, although the table of invalid files shows 6 refused for
    // level 3 and -1 for level 4.
    EXPECT_TRUE(read(file, 5).ok());
    EXPECT_EQ(GameScene::tileAtColumn(0, 2), 6);
    EXPECT_EQ(GameScene::tileAtColumn(1, 0), -1);
    // Spawn rows of a designed level take any cell value.
    const auto r =
        read(write("spawn-ice.json", "{\"move\": 5, \"a\": " + withRow(rows(8, 8), "[-1, -3, 10]") + "}"), 2);
    EXPECT_TRUE(r.ok()) << r.message;
    // rows(8, 8) fills rows 0..7 with colour 1, so the added row is row 8, the first spawn row,
    // and -3 is its column 1.
    EXPECT_EQ(GameScene::tileAtColumn(8, 1), -3);
}

}  // namespace
