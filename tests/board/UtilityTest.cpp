/*
 * Tests the board helper on drawn boards: where a cell lies on the screen, which runs the scans
 * find, how a full detection pass sorts them, and the yes-or-no questions about swaps and chains.
 * A test draws a board, runs detect(), then reads the static lists of Utility and ZirirAziza,
 * which keep their contents until the next pass or clear. Expected lists are written in exact
 * order, so a change of scan or merge order breaks them even if the same pieces are found.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/Utility.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

using boardtest::at;
using boardtest::Cells;
using boardtest::cellsOf;

namespace {

class UtilityTest : public boardtest::BoardFixture {
protected:
    void detect() { Utility::detectHorz_VertMatches(); }
    // Does the two scans alone and returns the object that holds their findings, one flat list per
    // direction, before runs are split by length or merged into groups.
    Utility scan() {
        Utility d;
        d.detectHorizontalMatches();
        d.detectVerticalMatches();
        return d;
    }
};

// --- cell geometry ----------------------------------------------------------------------

TEST_F(UtilityTest, CellCentresOnTheDesignArea) {
    struct Case {
        int row, column, gap;
        float x, y;
    };
    // The numbers follow x = 47.5 + 55 * column + 27.5 * gap and y = 152.5 + 55 * row. Row 3,
    // column 2 with gap 2 gives x = 47.5 + 110 + 55 = 212.5 and y = 152.5 + 165 = 317.5.
    for (const Case& c :
         {Case{0, 0, 0, 47.5f, 152.5f}, Case{0, 0, 1, 75.0f, 152.5f}, Case{7, 7, 0, 432.5f, 537.5f},
          Case{8, 0, 0, 47.5f, 592.5f}, Case{3, 2, 2, 212.5f, 317.5f}}) {
        LevelReadFromJson::drawing_Gap = c.gap;
        const engine::Vec2 p = Utility::get_X_and_Y(c.row, c.column);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.row << "," << c.column << " gap " << c.gap;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.row << "," << c.column << " gap " << c.gap;
    }
}

TEST_F(UtilityTest, TallerScreenKeepsTheBoardCentred) {
    auto& director = engine::Director::getInstance();
    director.setFrameSize({480, 960});
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    ASSERT_FLOAT_EQ(visible.width, 480.0f);
    ASSERT_GT(visible.height, 800.0f);
    const engine::Vec2 p = Utility::get_X_and_Y(0, 0);
    EXPECT_FLOAT_EQ(p.x, 47.5f);
    // Half the extra height above the visible bottom edge.
    EXPECT_FLOAT_EQ(p.y - origin.y, 152.5f + (visible.height - 800.0f) * 0.5f);
}

// --- scans ------------------------------------------------------------------------------

TEST_F(UtilityTest, IdleBoardFindsNothingAndLeavesInputOn) {
    // Neighbouring rows are shifted by two colours, so no two touching cells are equal in either
    // direction.
    draw({"12341234", "34123412", "12341234", "34123412", "12341234", "34123412", "12341234", "34123412"});
    detect();
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_TRUE(ZirirAziza::candyhorizonatallist.empty());
    EXPECT_TRUE(ZirirAziza::candyverticalList.empty());
    EXPECT_TRUE(engine::Director::getInstance().getEventDispatcher().isEnabled());
    EXPECT_EQ(layer_->getNumberOfRunningActions(), 0);
}

TEST_F(UtilityTest, OnlyPlainColoursWithASpriteStartARun) {
    struct Case {
        const char* row;
        Cells expected;
    };
    const Case cases[] = {
        {"BBB12345", {}},
        {"SSS12345", {}},
        {"III12345", {}},
        {"___12345", {}},
        {"11.11.12", {}},                        // holes break runs
        {"1B112345", {}},                        // so does a colour bomb
        {"a1112345", {{0, 1}, {0, 2}, {0, 3}}},  // first piece without sprite: starts one later
        {"a1123452", {}},
        {"1a123452", {{0, 0}, {0, 1}, {0, 2}}},  // a follower needs no sprite
        {"23451111", {{0, 4}, {0, 5}, {0, 6}, {0, 7}}},
    };
    for (const Case& c : cases) {
        draw({c.row});
        // Results are flat lists of pieces, so a run of four has to appear once with four cells
        // and not as two overlapping threes.
        EXPECT_EQ(cellsOf(scan().horizontalMatches), c.expected) << c.row;
    }
}

TEST_F(UtilityTest, VerticalScanWalksUpwardsPerColumn) {
    // Column 0 holds colour 1 in rows 0..5, but the lower three have no sprite and cannot start a
    // run, so it begins at row 3. The expected list goes column by column from the left, and
    // upwards within a column.
    draw({"2.......", "1..3....", "1..3....", "1..3....", "a1......", "a1......", "a1......"});
    EXPECT_EQ(cellsOf(scan().verticalMatches),
              (Cells{{3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}}));
}

TEST_F(UtilityTest, SpawnRowsNeverFormRuns) {
    // Row 8 holds a run of three, and column 0 has a colour-1 piece in row 7 under two more.
    std::vector<std::string> rows(16, "........");
    // The first of 16 strings is row 15, so row r is string 15 - r: row 9 is string 6.
    rows[16 - 1 - 9] = "1.......";
    rows[16 - 1 - 8] = "1222....";
    rows[16 - 1 - 7] = "1.......";
    rows[16 - 1 - 6] = "3.......";
    draw(rows);
    detect();
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
}

// --- sorting into lists -----------------------------------------------------------------

TEST_F(UtilityTest, RunOfFiveAndRunOfThreeInOneRow) {
    draw({"11111222", "........", "........"});
    detect();
    // Five and three pieces lie in one flat list, and the change of colour between columns 4 and 5
    // is what separates the runs.
    EXPECT_EQ(cellsOf(scan().horizontalMatches).size(), 8u);
    EXPECT_EQ(cellsOf(ZirirAziza::ColorBombList),
              (std::vector<Cells>{{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}}));
    EXPECT_EQ(cellsOf(ZirirAziza::candyhorizonatallist), (std::vector<Cells>{{{2, 5}, {2, 6}, {2, 7}}}));
    EXPECT_TRUE(ZirirAziza::T_LCandyList.empty());
}

TEST_F(UtilityTest, TShapeBecomesOneGroupInExactOrder) {
    draw({"..444...", "...4....", "...4....", "........"});
    detect();
    // The horizontal run comes first, then the vertical pieces from the bottom up without the
    // crossing piece, which would otherwise be in the group twice.
    EXPECT_EQ(cellsOf(ZirirAziza::T_LCandyList),
              (std::vector<Cells>{{{3, 2}, {3, 3}, {3, 4}, {1, 3}, {2, 3}}}));
    EXPECT_EQ(cellsOf(ZirirAziza::specialCandyPositions), (Cells{{3, 3}}));
    EXPECT_TRUE(ZirirAziza::candyhorizonatallist.empty());
    EXPECT_TRUE(ZirirAziza::candyverticalList.empty());
    EXPECT_TRUE(ZirirAziza::row_Eliminator.empty());
    EXPECT_TRUE(ZirirAziza::column_Eliminator.empty());
    // Six entries for five pieces: the flat list takes the vertical run before the horizontal one
    // and keeps the crossing piece (3, 3) from both.
    EXPECT_EQ(cellsOf(Utility::all_CandyMatches), (Cells{{1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 3}, {3, 4}}));
}

TEST_F(UtilityTest, LWithALegOfFourIsAGroupNotAnEliminator) {
    draw({"5.......", "5.......", "5555...."});
    detect();
    // Four and three pieces share the corner (0, 0), so the group has 4 + 3 - 1 = 6. Merging wins
    // over the length of four, and the eliminator lists stay empty.
    EXPECT_EQ(cellsOf(ZirirAziza::T_LCandyList),
              (std::vector<Cells>{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}}}));
    EXPECT_EQ(cellsOf(ZirirAziza::specialCandyPositions), (Cells{{0, 0}}));
    EXPECT_TRUE(ZirirAziza::row_Eliminator.empty());
    EXPECT_TRUE(ZirirAziza::column_Eliminator.empty());
}

TEST_F(UtilityTest, RunsOfFourBecomeEliminators) {
    draw({"2.......", "2.......", "2.......", "2.......", "........", "..3333.."});
    detect();
    EXPECT_EQ(cellsOf(ZirirAziza::row_Eliminator), (std::vector<Cells>{{{0, 2}, {0, 3}, {0, 4}, {0, 5}}}));
    EXPECT_EQ(cellsOf(ZirirAziza::column_Eliminator), (std::vector<Cells>{{{2, 0}, {3, 0}, {4, 0}, {5, 0}}}));
    EXPECT_TRUE(ZirirAziza::candyhorizonatallist.empty());
    EXPECT_TRUE(ZirirAziza::candyverticalList.empty());
}

TEST_F(UtilityTest, VerticalRunCrossingTwoHorizontalRuns) {
    draw({"222.....", ".2......", "222....."});
    detect();
    // The lower horizontal run takes in the rest of the vertical one. The upper run becomes a
    // group of its own, so (2, 1) is in both groups, yet just one special position is recorded, at
    // the lower crossing.
    EXPECT_EQ(cellsOf(ZirirAziza::T_LCandyList),
              (std::vector<Cells>{{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 1}}, {{2, 0}, {2, 1}, {2, 2}}}));
    EXPECT_EQ(cellsOf(ZirirAziza::specialCandyPositions), (Cells{{0, 1}}));
    EXPECT_TRUE(ZirirAziza::candyhorizonatallist.empty());
    EXPECT_TRUE(ZirirAziza::candyverticalList.empty());
}

TEST_F(UtilityTest, RunOfFiveCrossingARunOfThreeStaysApart) {
    // The crossing piece is in the only bomb run, so no T/L group is made.
    draw({"...1....", "...1....", "..111...", "...1....", "...1...."});
    detect();
    EXPECT_EQ(cellsOf(ZirirAziza::ColorBombList),
              (std::vector<Cells>{{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}}));
    // The piece (2, 3) is in this list and in the bomb list at once, so the lists do not exclude
    // one another.
    EXPECT_EQ(cellsOf(ZirirAziza::candyhorizonatallist), (std::vector<Cells>{{{2, 2}, {2, 3}, {2, 4}}}));
    EXPECT_TRUE(ZirirAziza::T_LCandyList.empty());
}

TEST_F(UtilityTest, BombRunElsewhereStillLetsATShapeForm) {
    draw({"..444...", "...4....", "...4....", "11111..."});
    detect();
    EXPECT_EQ(ZirirAziza::ColorBombList.size(), 1u);
    EXPECT_EQ(cellsOf(ZirirAziza::T_LCandyList),
              (std::vector<Cells>{{{3, 2}, {3, 3}, {3, 4}, {1, 3}, {2, 3}}}));
}

TEST_F(UtilityTest, EachPassStartsFromEmptyLists) {
    draw({"..444...", "...4....", "...4....", "11111..."});
    detect();
    // Drawing destroys the old records while the lists still hold plain pointers to them. The next
    // pass has to empty those lists before it uses them.
    draw({"12341234", "34123412"});
    detect();
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_TRUE(ZirirAziza::ColorBombList.empty());
    EXPECT_TRUE(ZirirAziza::T_LCandyList.empty());
    EXPECT_TRUE(ZirirAziza::specialCandyPositions.empty());
}

TEST_F(UtilityTest, BoardWithoutRecordsIsIdle) {
    // Here the slots are null, unlike a drawn hole, which has a record of type 0. The scans and
    // both queries must cope with that.
    boardtest::clearBoard();
    detect();
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_FALSE(Utility::check_valid_RowColumn_Swap(0, 0));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(0, 0, 1));
}

// --- input switch-off and the delayed refill flag ----------------------------------------

TEST_F(UtilityTest, RunSwitchesInputOffAndSetsRefillFlagAfterDelay) {
    auto& director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    // The delayed flag is stepped by the director's main loop, so the layer is put into a running
    // scene before the detection.
    scene->addChild(layer_);
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    draw({"333....."});
    detect();
    EXPECT_FALSE(director.getEventDispatcher().isEnabled());
    EXPECT_EQ(layer_->getNumberOfRunningActions(), 1);
    // On the layer itself: its children stay idle for the settle loop.
    for (const auto& child : layer_->getChildren()) EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    director.mainLoop(0.30f);
    EXPECT_FALSE(Utility::fill_Matrix);
    // The flag is still off after 0.30 s and on after 0.30 + 0.03 = 0.33 s, which brackets the
    // delay without relying on its exact length.
    director.mainLoop(0.03f);
    EXPECT_TRUE(Utility::fill_Matrix);
    EXPECT_FALSE(director.getEventDispatcher().isEnabled());  // only the cascade's end turns it on
}

TEST_F(UtilityTest, WithoutPlayLayerDetectionStillRuns) {
    // The drawing helper adds sprites to the fixture's own layer, so the board can still be drawn.
    // Only the game's pointer is null.
    GameScene::gamePlayLayer = nullptr;
    draw({"333....."});
    detect();
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
    EXPECT_FALSE(engine::Director::getInstance().getEventDispatcher().isEnabled());
}

// --- board queries ----------------------------------------------------------------------

TEST_F(UtilityTest, ChainTestCountsNeighboursNotTheOwnPiece) {
    draw({"..3.....", "..3.....", "..4.....", "1211....", "..5....."});
    EXPECT_TRUE(Utility::has_ChainatColumnRow(1, 1, 1));  // own piece is 2: left 1, right 1 1
    EXPECT_FALSE(Utility::has_ChainatColumnRow(1, 1, 2));
    EXPECT_TRUE(Utility::has_ChainatColumnRow(2, 2, 3));   // own piece is 4, two 3s above
    EXPECT_FALSE(Utility::has_ChainatColumnRow(1, 2, 3));  // neighbours of other colours
    // Values outside the colours 1..5 cannot form a chain. The calls after these use cells outside
    // the visible board, which must give false as well.
    EXPECT_FALSE(Utility::has_ChainatColumnRow(1, 1, 12));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(1, 1, 6));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(1, 1, 0));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(8, 0, 1));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(40, 0, 1));
    EXPECT_FALSE(Utility::has_ChainatColumnRow(0, -1, 1));
}

TEST_F(UtilityTest, ChainTestStopsAtTheTopOfTheBoard) {
    std::vector<std::string> rows(10, "........");
    rows[0] = "2.......";  // row 9
    rows[1] = "2.......";  // row 8
    draw(rows);
    // The 2s in rows 8 and 9 would make three with this cell, but spawn rows do not count towards
    // a chain.
    EXPECT_FALSE(Utility::has_ChainatColumnRow(7, 0, 2));
}

TEST_F(UtilityTest, SwapNeedsAVisibleCellWithASprite) {
    std::vector<std::string> rows(9, "........");
    rows[0] = "1.......";  // row 8
    rows[8] = "1.a_B...";  // row 0
    draw(rows);
    struct Case {
        int row, column;
        bool valid;
    };
    // In row 0 the cells are a colour with sprite, a hole, a colour without sprite, an empty slot
    // and a bomb with sprite. The piece in row 8 does have a sprite, so its refusal comes from the
    // row alone.
    for (const Case& c :
         {Case{0, 0, true}, Case{0, 1, false}, Case{0, 2, false}, Case{0, 3, false}, Case{0, 4, true},
          Case{8, 0, false}, Case{0, -1, false}, Case{-1, 0, false}, Case{0, 8, false}})
        EXPECT_EQ(Utility::check_valid_RowColumn_Swap(c.row, c.column), c.valid) << c.row << "," << c.column;
}

}  // namespace
