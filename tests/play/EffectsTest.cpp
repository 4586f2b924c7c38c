// What specials do when they go off: lines, squares, colour-bomb beams, chain reactions and
// the hold they put on the refill.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "board/Utility.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "play/SpriteExtend.h"

namespace {

using boardtest::at;
using playtest::stepFrames;
using playtest::stepSeconds;

// No three of a colour in a line anywhere; row 3 is "45123451", row 0 "34512345".
const std::vector<std::string> kFull = {
    "12345123", "23451234", "34512345", "45123451", "51234512", "12345123", "23451234", "34512345",
};

// Colour 4 only at (3, 4) and (0, 1).
const std::vector<std::string> kFewFours = {
    "12351235", "23512351", "35123512", "51235123", "12354235", "23512351", "35123512", "14123512",
};

// Tests that set off specials on a drawn board by calling the scene's effect methods directly,
// then compare cells, score, sounds and layer children with the expected outcome. A typical test
// draws a board, places specials, snapshots the HUD layer's children, fires one effect and steps
// simulated time to see what ends when. Row, column and T/L effects empty their cells within the
// call, while colour-bomb targets go when their beams end, so those tests wait first. The expected
// scores rest on 27 points per removed piece and 150 per piece turned into a special. The text
// boards list row 7 first, so row r is found at index 7 - r.
class EffectsTest : public playtest::EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        // A skip in the base SetUp() returns from that function alone, so this one has to stop by
        // itself. Without baked assets the animation lookup below would have nothing to read a
        // duration from.
        if (IsSkipped()) return;
        glowSeconds_ = engine::AnimationCache::getInstance().getAnimation("match5glow")->getDuration();
    }

    // Sprites added to `layer` since `before` was taken.
    static std::vector<engine::Node*> added(const engine::Node& layer,
                                            const std::set<engine::Node*>& before) {
        // Keeps the layer's child order, which lets a test tell the two row sweeps apart as
        // made[0] and made[1]. The pointers are borrowed from the layer and are good only until
        // the node removes itself.
        std::vector<engine::Node*> out;
        for (const auto& child : layer.getChildren())
            if (!before.count(child.get())) out.push_back(child.get());
        return out;
    }
    static std::set<engine::Node*> childrenOf(const engine::Node& layer) {
        std::set<engine::Node*> out;
        for (const auto& child : layer.getChildren()) out.insert(child.get());
        return out;
    }
    // Sweep pictures among them: z 0 for rows, 200 for columns (flying target icons use 300).
    std::vector<engine::Node*> sweeps(const std::set<engine::Node*>& before) {
        std::vector<engine::Node*> out;
        for (engine::Node* n : added(hud(), before))
            if (n->getLocalZOrder() == 0 || n->getLocalZOrder() == 200) out.push_back(n);
        return out;
    }
    // Beams are recognised by their class, since they share gamePlayLayer with other children. The
    // glow that accompanies each one is a separate child, counted through its frame name instead.
    static std::vector<SpriteExtend*> beams() {
        std::vector<SpriteExtend*> out;
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            if (auto* beam = dynamic_cast<SpriteExtend*>(child.get())) out.push_back(beam);
        return out;
    }
    // Reads from row 7 down to row 0, the same top-first order as board(). Only -1 has a sign of
    // its own here; other types are offset from '0', so a colour bomb (12) would print as '<'
    // rather than 'B'.
    static std::string column(int c) {
        std::string out;
        for (int row = 7; row >= 0; --row)
            out += static_cast<char>(at(row, c)->candyType == -1 ? '_' : '0' + at(row, c)->candyType);
        return out;
    }
    // Leaves the cell as a removal would, but with no score, sound or effect. The sprite is
    // detached while the pointer still reaches it, then the pointer is cleared so that nothing
    // follows it to a removed node.
    static void empty(int row, int column) {
        Candy* p = at(row, column);
        p->sprite->removeFromParent();
        p->sprite = nullptr;
        p->candyType = -1;
    }
    // The margin of 0.05 s carries the clock past the end of the glow, so the end steps of the
    // beams have run when this returns. Effects that those end steps start have only just begun by
    // then.
    void waitForBeams() { stepSeconds(glowSeconds_ + 0.05f); }

    // Read from the loaded animation rather than written as a number, so the waits follow the
    // baked art if its timing changes.
    float glowSeconds_ = 0;
};

TEST_F(EffectsTest, RowEliminatorSweepsItsRow) {
    draw(kFull);
    makeSpecial(3, 0, 1);
    const auto hudBefore = childrenOf(hud());
    const int soundsBefore = engine::Audio::getInstance().effectsPlayed();
    scene_->_rowEliminatorAction(3, 0);

    std::vector<std::string> expected = kFull;
    // Index 4 is row 3, because the text starts at row 7.
    expected[4] = "________";
    EXPECT_EQ(board(), expected);
    EXPECT_EQ(scene_->score, 8 * 27);
    EXPECT_EQ(engine::Audio::getInstance().effectsPlayed() - soundsBefore, 1 + 8)
        << "srowcol and one burst each";

    const auto made = sweeps(hudBefore);
    ASSERT_EQ(made.size(), 2u);
    // Both pictures start on the eliminator's own cell and part from there, so one shared start
    // point serves for both.
    const engine::Vec2 start = Utility::get_X_and_Y(3, 0);
    for (engine::Node* s : made) {
        EXPECT_EQ(s->getLocalZOrder(), 0);
        EXPECT_EQ(s->getRotation(), 0);
        EXPECT_EQ(s->getPosition().x, start.x);
        EXPECT_EQ(s->getPosition().y, start.y);
    }
    engine::Node* a = made[0];
    engine::Node* b = made[1];
    stepSeconds(0.6f);
    EXPECT_LT(a->getPositionX(), start.x) << "A flies left";
    EXPECT_GT(b->getPositionX(), start.x) << "B flies right";
    EXPECT_EQ(a->getPositionY(), start.y);
    // Brings the total to 1.22 s, just past the sweeps' life of 1.2 s. From here on a and b point
    // to removed nodes and must not be used.
    stepSeconds(0.62f);
    EXPECT_TRUE(sweeps(hudBefore).empty()) << "both sweeps remove themselves after 1.2 s";
}

TEST_F(EffectsTest, ColumnEliminatorSweepsItsColumnAndSetsOffTheRowEliminatorInIt) {
    draw(kFull);
    makeSpecial(0, 2, 2);
    // Lies in column 2, so clearing that column reaches it and sets it off in turn.
    makeSpecial(5, 2, 1);
    const auto hudBefore = childrenOf(hud());
    scene_->_columnEliminatorAction(0, 2);

    EXPECT_EQ(column(2), "________");
    EXPECT_EQ(board()[2], "________") << "row 5 went off too";
    EXPECT_EQ(board()[0], "12_45123");
    // Column 2 and row 5 hold 8 cells each and share (5, 2), which scores once: 8 + 8 - 1 = 15
    // removals.
    EXPECT_EQ(scene_->score, 15 * 27);

    const auto made = sweeps(hudBefore);
    ASSERT_EQ(made.size(), 4u) << "two from the column, two from row 5";
    EXPECT_EQ(made[0]->getLocalZOrder(), 0) << "the row sweeps keep z 0";
    int columnSweeps = 0;
    for (engine::Node* s : made) {
        if (s->getLocalZOrder() != 200) continue;
        ++columnSweeps;
        EXPECT_EQ(s->getRotation(), 90);
    }
    EXPECT_EQ(columnSweeps, 2);
    // Long enough for the column sweeps (0.6 s) but not for the row sweeps (1.2 s), so the loop
    // below counts z 200 alone.
    stepSeconds(0.62f);
    int left = 0;
    for (engine::Node* s : sweeps(hudBefore)) left += s->getLocalZOrder() == 200;
    EXPECT_EQ(left, 0) << "column sweeps are gone after 0.6 s";
}

// The eliminators at (3, 0) and (3, 6) each lie in the other's line, so a chain that fired a
// special again after it had gone off would not return. The column eliminator at (3, 3) shows that
// the chain still reaches other kinds on the way.
TEST_F(EffectsTest, EliminatorsInTheSameRowDoNotSetEachOtherOffForever) {
    draw(kFull);
    makeSpecial(3, 0, 1);
    makeSpecial(3, 6, 1);
    makeSpecial(3, 3, 2);
    scene_->_handleSpecialCandy(1, 3, 0);
    EXPECT_EQ(board()[4], "________");
    EXPECT_EQ(column(3), "________");
}

TEST_F(EffectsTest, EffectsHoldTheRefillForTheirTime) {
    struct Case {
        const char* name;
        int specialType;
        float hold;
    };
    const Case cases[] = {{"row", 1, 0.54f}, {"column", 2, 0.4f}, {"T/L", 3, 0.4f}, {"colour bomb", 4, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(kFull);
        makeSpecial(4, 4, c.specialType);
        // A colour bomb set off through _handleSpecialCandy takes its colour from matchColor.
        // SetUp() leaves that at 0, which is no colour, so the last case needs a real one.
        scene_->matchColor = 1;
        // Raised beforehand so that finding it false after the call proves the effect cleared it.
        Utility::fill_Matrix = true;
        scene_->_handleSpecialCandy(c.specialType, 4, 4);
        EXPECT_FALSE(Utility::fill_Matrix) << "cleared at once";
        // The two steps bracket the end of the hold. For the row, 0.54 s, the flag is checked at
        // 0.50 s, still down, and at 0.55 s, up again.
        stepSeconds(c.hold - 0.04f);
        EXPECT_FALSE(Utility::fill_Matrix);
        stepSeconds(0.05f);
        EXPECT_TRUE(Utility::fill_Matrix);
        stepSeconds(glowSeconds_);  // let the beams end before the next board
    }
}

TEST_F(EffectsTest, OverlappingHoldsEachSetTheFlagWhenTheirOwnDelayEnds) {
    draw(kFull);
    scene_->_rowEliminatorAction(0, 0);
    stepSeconds(0.3f);
    scene_->_columnEliminatorAction(7, 7);
    stepSeconds(0.3f);
    EXPECT_TRUE(Utility::fill_Matrix) << "the row's 0.54 s hold ended under the column's";
}

// The square runs from row - back to row + reach - 1, likewise for columns, and is cut off at the
// board's edges. With reach 3 and back 2 at (7, 6) that is rows 5 to 9 and columns 4 to 8, trimmed
// to rows 5 to 7 and columns 4 to 7, so 12 pieces go for 324 points.
TEST_F(EffectsTest, TLBombClearsTheSquareAroundIt) {
    struct Case {
        const char* name;
        int row, column, reach, back;
        std::vector<std::pair<int, int>> corners;  // lowest-left and highest-right cleared cells
    };
    const Case cases[] = {
        {"3 x 3 in the corner", 0, 0, 2, 1, {{0, 0}, {1, 1}}},
        {"3 x 3 in the middle", 4, 4, 2, 1, {{3, 3}, {5, 5}}},
        {"5 x 5", 4, 4, 3, 2, {{2, 2}, {6, 6}}},
        {"5 x 5 at the top edge", 7, 6, 3, 2, {{5, 4}, {7, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(kFull);
        // The cases share one scene, so the score has to start again for each.
        scene_->score = 0;
        const int soundsBefore = engine::Audio::getInstance().effectsPlayed();
        scene_->_TLEliminatorAnimation(c.row, c.column, c.reach, c.back);
        int cleared = 0;
        for (int r = 0; r < 8; ++r) {
            for (int k = 0; k < 8; ++k) {
                const bool inside = r >= c.corners[0].first && r <= c.corners[1].first &&
                                    k >= c.corners[0].second && k <= c.corners[1].second;
                EXPECT_EQ(at(r, k)->candyType == -1, inside) << r << "," << k;
                cleared += inside;
            }
        }
        EXPECT_EQ(scene_->score, cleared * 27);
        EXPECT_EQ(engine::Audio::getInstance().effectsPlayed() - soundsBefore, 1 + cleared)
            << "one bomb sound";
    }
}

// The first bomb clears rows and columns 3 to 5, which takes in both other specials. The one at
// (5, 5) extends the damage to row and column 6, and the one at (3, 3) empties the whole of row 3.
TEST_F(EffectsTest, TLBombSetsOffTheSpecialsInItsSquare) {
    draw(kFull);
    makeSpecial(4, 4, 3);
    makeSpecial(5, 5, 3);
    makeSpecial(3, 3, 1);
    scene_->_handleSpecialCandy(3, 4, 4);
    EXPECT_EQ(board()[4], "________") << "the row eliminator at (3, 3)";
    for (int r = 4; r <= 6; ++r)
        for (int k = 4; k <= 6; ++k)
            EXPECT_EQ(at(r, k)->candyType, -1) << "second bomb's square " << r << "," << k;
    // One step beyond the second bomb's square, so this piece shows that the chain stops there.
    EXPECT_EQ(at(7, 7)->candyType, kFull[0][7] - '0');
}

// The third argument is the colour to clear and the fourth the special type of the swap partner, 0
// for none. The bomb scores its own 27 at once and the targets follow together when the glow ends:
// 13 twos on this board make 27 * 14 = 378 in all.
TEST_F(EffectsTest, ColourBombAloneClearsItsColourWhenTheBeamsEnd) {
    draw(kFull);
    makeSpecial(0, 0, 4);
    // Counted after the bomb is placed, since placing it overwrites the piece at (0, 0).
    int twos = 0;
    for (int slot = 0; slot < 64; ++slot)
        twos += GameScene::candy_List[static_cast<size_t>(slot)]->candyType == 2;
    scene_->_colorEliminatorAction(0, 0, 2, 0);
    EXPECT_EQ(at(0, 0)->candyType, -1) << "the bomb goes at once";
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/match5.ogg");
    EXPECT_EQ(static_cast<int>(beams().size()), twos);
    EXPECT_EQ(countFrame(GameScene::gamePlayLayer, "defaultsprite.png"), twos) << "one glow per beam";
    EXPECT_EQ(scene_->score, 27);
    stepSeconds(glowSeconds_ - 0.05f);
    EXPECT_EQ(scene_->score, 27) << "targets go when their glow ends";
    stepSeconds(0.1f);
    for (const auto& line : board()) EXPECT_EQ(line.find('2'), std::string::npos) << line;
    EXPECT_EQ(scene_->score, 27 * (twos + 1));
    EXPECT_TRUE(beams().empty());
    EXPECT_EQ(countFrame(GameScene::gamePlayLayer, "defaultsprite.png"), 0);
}

TEST_F(EffectsTest, ColourBombSwappedWithAnEliminatorTurnsItsColourIntoEliminators) {
    // With just two fours on the board, one is the partner and the other, at (3, 4), is the single
    // piece left to convert.
    draw(kFewFours);
    makeSpecial(0, 0, 4);
    makeSpecial(0, 1, 2);  // the partner keeps its own kind
    scene_->_colorEliminatorAction(0, 0, 4, 2);
    EXPECT_EQ(beams().size(), 2u);
    waitForBeams();
    EXPECT_EQ(column(1), "________");
    // The converted piece may become a row or a column eliminator, so either line is accepted.
    const bool rowGone = board()[4] == "________";
    const bool columnGone = column(4) == "________";
    EXPECT_TRUE(rowGone || columnGone) << "(3, 4) became an eliminator and went off";
    EXPECT_GT(scene_->score, 150);
    // The total depends on that direction. The bomb, column 1 and row 3 make 1 + 8 + 7 = 16
    // removals, or 582 points, while column 4 instead of row 3 makes 17, or 609. Taking off the
    // single 150 leaves a multiple of 27 both ways.
    EXPECT_EQ((scene_->score - 150) % 27, 0) << "one conversion, the rest removals";
}

TEST_F(EffectsTest, ColourBombSwappedWithATLBombTurnsItsColourIntoTLBombs) {
    draw(kFewFours);
    makeSpecial(0, 0, 4);
    makeSpecial(0, 1, 3);
    scene_->_colorEliminatorAction(0, 0, 4, 3);
    waitForBeams();
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 8; ++k) {
            // The partner at (0, 1) clears rows 0 and 1 of columns 0 to 2, a square that includes
            // the colour bomb's own cell.
            const bool partner = r <= 1 && k <= 2;
            const bool converted = r >= 2 && r <= 4 && k >= 3 && k <= 5;
            EXPECT_EQ(at(r, k)->candyType == -1, partner || converted) << r << "," << k;
        }
    }
    // The two squares do not overlap. The bomb's cell counts once among the partner's 6, giving
    // 150 + 15 * 27 = 555.
    EXPECT_EQ(scene_->score, 150 + (6 + 9) * 27);
}

TEST_F(EffectsTest, TwoColourBombsHitEveryPieceAndSetNothingOff) {
    draw(kFull);
    // Turns the piece into a stone with one hit left. The type and the counter are separate arrays
    // of state and have to agree.
    at(6, 6)->candyType = -2;
    GameScene::stones[6 * 8 + 6] = 1;
    targets({14});
    makeSpecial(0, 0, 4);
    makeSpecial(0, 1, 4);
    makeSpecial(4, 4, 1);
    // Taken after targets(), so the counters it adds to the HUD do not pass for sweeps.
    const auto hudBefore = childrenOf(hud());
    scene_->_colorEliminatorAction(0, 0, 12, 4);
    // One beam for each of the 64 cells except the firing bomb's, so the stone and the second bomb
    // are targets too.
    EXPECT_EQ(beams().size(), 63u);
    waitForBeams();
    for (const auto& line : board()) EXPECT_EQ(line, "________");
    EXPECT_EQ(reported(14), 1) << "the stone broke";
    EXPECT_TRUE(sweeps(hudBefore).empty()) << "the row eliminator was removed without sweeping";
}

// No swap supplies a colour here, so the bomb at (0, 0), caught by the row sweep, falls back on
// matchColor.
TEST_F(EffectsTest, ColourBombSetOffByAnotherEffectClearsMatchColour) {
    draw(kFull);
    makeSpecial(0, 0, 4);
    makeSpecial(0, 5, 1);
    scene_->matchColor = 3;
    scene_->_rowEliminatorAction(0, 5);
    waitForBeams();
    for (const auto& line : board()) EXPECT_EQ(line.find('3'), std::string::npos) << line;
    EXPECT_NE(board()[1].find('1'), std::string::npos) << "other colours stay";
}

// The picture is anchored at its right end, so unrotated it reaches left from the bomb. Positive
// angles turn it clockwise: 90 points it up the column and 135 up to the right, while a target on
// the right gives -180, not 180. A target on the bomb's own cell gives zero length and rotation 0.
TEST_F(EffectsTest, BeamPointsFromTheBombAtItsTarget) {
    struct Case {
        int row, column;
        float rotation;
    };
    const Case cases[] = {{0, 5, -180}, {3, 0, 90}, {3, 3, 135}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        draw(kFull);
        int ended = 0;
        scene_->fivematchANimation(c.row, c.column, 0, 0, [&ended] { ++ended; });
        const auto made = beams();
        ASSERT_EQ(made.size(), 1u);
        const SpriteExtend* beam = made[0];
        const engine::Vec2 from = Utility::get_X_and_Y(0, 0);
        const engine::Vec2 to = Utility::get_X_and_Y(c.row, c.column);
        EXPECT_EQ(beam->getPosition().x, from.x);
        EXPECT_EQ(beam->getPosition().y, from.y);
        EXPECT_EQ(beam->getAnchorPoint().x, 1);
        EXPECT_EQ(beam->getAnchorPoint().y, 0.5f);
        EXPECT_NEAR(beam->getRotation(), c.rotation, 1e-3);
        EXPECT_NEAR(beam->getScale(), from.distance(to) / 408.0f, 1e-5);
        EXPECT_EQ(beam->getLocalZOrder(), 400);
        EXPECT_EQ(beam->getNumberOfRunningActions(), 1);
        EXPECT_EQ(countFrame(GameScene::gamePlayLayer, "defaultsprite.png"), 1);
        waitForBeams();
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(beams().empty());
    }
}

// Column 1 is an emptied cell and column 2 has no piece at all. Neither gets a beam, and the end
// callback is dropped with it, so a caller cannot count on one callback per request.
TEST_F(EffectsTest, BeamToACellWithoutAPieceIsSkippedWithItsEndStep) {
    draw({"1_.1"});
    int ended = 0;
    for (int c : {1, 2}) scene_->fivematchANimation(0, c, 0, 0, [&ended] { ++ended; });
    EXPECT_TRUE(beams().empty());
    waitForBeams();
    EXPECT_EQ(ended, 0);
}

// An effect can be fired for a cell whose piece and sprite are already gone. Clearing the line
// must depend neither on that sprite nor on the sweep pictures loading.
TEST_F(EffectsTest, EliminatorAtAnEmptiedCellStillClearsItsLine) {
    struct Case {
        const char* name;
        int kind;
        bool pictures;  // the sweep pictures can be loaded
    };
    const Case cases[] = {
        {"row, no pictures", 1, false},
        {"column, no pictures", 2, false},
        {"row, the emptied cell's picture", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(kFull);
        empty(3, 3);
        if (!c.pictures) engine::FileUtils::getInstance().setAssetRoot("/nonexistent-bonbon-root");
        const auto hudBefore = childrenOf(hud());
        scene_->_handleSpecialCandy(c.kind, 3, 3);
        // Restored before the checks, so that a failed load stays confined to the call above and
        // later cases find the assets again.
        engine::FileUtils::getInstance().setAssetRoot(BONBON_TEST_ASSETS);
        if (c.kind == 1)
            EXPECT_EQ(board()[4], "________");
        else
            EXPECT_EQ(column(3), "________");
        EXPECT_EQ(sweeps(hudBefore).size(), c.pictures ? 2u : 0u);
        EXPECT_FALSE(Utility::fill_Matrix);
        stepSeconds(1.3f);
        EXPECT_TRUE(sweeps(hudBefore).empty());
    }
}

// Kinds outside 1 to 4 and cells outside the 8 x 8 board are ignored before anything is scored or
// cleared.
TEST_F(EffectsTest, SetOffOutsideTheBoardOrOfNoKindDoesNothing) {
    draw(kFull);
    for (int kind : {0, 5, -1}) scene_->_handleSpecialCandy(kind, 3, 3);
    scene_->_handleSpecialCandy(1, 8, 0);
    scene_->_handleSpecialCandy(2, 0, -1);
    EXPECT_EQ(board(), kFull);
    EXPECT_EQ(scene_->score, 0);
}

}  // namespace

namespace {

TEST_F(EffectsTest, TLBombWithAnEliminatorClearsTheThreeRowsAndColumnsOfItsSquare) {
    draw(kFull);
    makeSpecial(3, 3, 3);
    makeSpecial(3, 4, 1);
    // crossEffect() takes no arguments. The centre of the combined effect comes from these
    // statics, which a test has to fill in since no swap has been played.
    GameScene::swapToRow = 3;
    GameScene::swapToCol = 3;
    scene_->crossEffect();
    stepSeconds(0.5f);
    EXPECT_EQ(at(0, 0)->candyType, 3) << "nothing goes before the square is pulled in";
    stepSeconds(0.5f);
    // Rows 2 to 4 and columns 2 to 4 hold 24 cells each and share the 3 x 3 centre, so 24 + 24 - 9
    // = 39 cells go.
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(at(r, k)->candyType == -1, (r >= 2 && r <= 4) || (k >= 2 && k <= 4)) << r << "," << k;
    // The hold may have run out by now or still be counting down, so a raised flag and a pending
    // release action both count. What matters is that the refill is not left blocked for good.
    EXPECT_TRUE(Utility::fill_Matrix ||
                GameScene::gamePlayLayer->getNumberOfRunningActionsByTag(GameScene::kRefillReleaseTag) > 0);
}

}  // namespace
