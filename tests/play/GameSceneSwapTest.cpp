// The swap request: refusals, the run test, the bounce, and the combinations of specials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/Tiles.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/SpecialTargetSprite.h"

namespace {

using boardtest::at;

// Each test draws a board, selects a cell and asks for a swap by a row step and a column step,
// where +1 in rows means up. The outcome is read from the recorded cells, the move count, the
// sounds and the running actions.
class GameSceneSwapTest : public playtest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // These are static and would carry over from an earlier test. With -1 as the starting
        // value, any recorded cell is noticed.
        GameScene::swapToRow = GameScene::swapToCol = GameScene::swapFromRow = GameScene::swapFromCol = -1;
    }
    // Nothing at all happened: no cells recorded, no move, no sound, nothing animating.
    void expectUntouched(int effectsBefore) {
        EXPECT_EQ(GameScene::swapToRow, -1);
        EXPECT_EQ(LevelReadFromJson::moves, 10);
        EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), effectsBefore);
        // The pieces are children of the play layer, so this also covers a bounce, which moves
        // sprites but not the board.
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    }
};

// A board where swapping (1, 1) up with (2, 1) makes a run of 3 in row 2.
const std::vector<std::string> kRunBoard = {
    "41423",
    "24512",
    "12345",
};

// One swap that must be refused without a trace. The prepare step changes the drawn board just
// before the request and is null when position alone is the reason.
struct Refusal {
    const char* name;
    int row, column, rowStep, columnStep;
    void (*prepare)();
};

TEST_F(GameSceneSwapTest, RefusesSilently) {
    const std::vector<Refusal> cases = {
        {"bottom row down", 0, 1, -1, 0, nullptr},
        {"top row up", 7, 1, 1, 0, nullptr},
        {"left edge sideways", 1, 0, 0, -1, nullptr},
        {"right edge sideways", 1, 7, 0, 1, nullptr},
        {"towards a stone", 1, 1, 1, 0, [] { GameScene::stones[2 * 8 + 1] = 3; }},
        {"from a stone", 1, 1, 1, 0, [] { GameScene::stones[1 * 8 + 1] = 1; }},
        {"from an ice block", 1, 1, 1, 0, [] { GameScene::tile_Array[1 * 8 + 1]->tileType = -1; }},
        {"towards a chain", 1, 1, 1, 0, [] { GameScene::tile_Array[2 * 8 + 1]->tileType = -2; }},
        {"towards an empty slot", 1, 1, 1, 0,
         [] {
             // The sprite has to leave the layer before the pointer is cleared; afterwards nothing
             // here could reach it, and it would stay on screen over an empty slot.
             boardtest::at(2, 1)->sprite->removeFromParent();
             boardtest::at(2, 1)->sprite = nullptr;
             boardtest::at(2, 1)->candyType = -1;
         }},
        {"a spawn-row piece", 8, 1, -1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> board(16, "");
        // Row 8 is filled on purpose. Moving up from row 7 then meets a real piece, so the refusal
        // comes from the board's edge and not from an empty slot; the reverse holds for the
        // spawn-row case.
        board[16 - 9] = "12345123";  // row 8
        board[16 - 8] = "24512345";  // row 7
        for (int r = 6; r >= 3; --r) board[15 - r] = r % 2 ? "12121212" : "34343434";
        board[15 - 2] = "31245123";
        board[15 - 1] = "24512345";
        board[15 - 0] = "12345123";
        draw(board);
        // Stones are kept apart from the pieces in a static array. Clearing them before and after
        // each case keeps one case's stone out of the next.
        GameScene::stones.fill(0);
        if (c.prepare) c.prepare();
        const int effects = engine::Audio::getInstance().effectsPlayed();
        select(c.row, c.column);
        scene_->swap(c.rowStep, c.columnStep);
        expectUntouched(effects);
        GameScene::stones.fill(0);
    }
}

TEST_F(GameSceneSwapTest, NothingSelectedDoesNothing) {
    draw(kRunBoard);
    const int effects = engine::Audio::getInstance().effectsPlayed();
    // With no selection the pointers to the touched row and column are null, so the request has to
    // end before it reads them.
    scene_->swap(1, 0);
    expectUntouched(effects);
}

TEST_F(GameSceneSwapTest, ColourBombWithAnItemIsRefusedAfterRecordingTheCells) {
    draw({"BI", "12"});
    select(1, 0);
    scene_->swap(0, 1);
    // This refusal comes later than the silent ones: the touched cell (1, 0) and its neighbour (1,
    // 1) are already stored. No move is spent, and the layer has no action queued that would
    // exchange the pieces later.
    EXPECT_EQ(GameScene::swapToRow, 1);
    EXPECT_EQ(GameScene::swapFromCol, 1);
    EXPECT_EQ(LevelReadFromJson::moves, 10);
    EXPECT_EQ(at(1, 0)->candyType, 12);
    EXPECT_EQ(GameScene::gamePlayLayer->getNumberOfRunningActions(), 0);
}

TEST_F(GameSceneSwapTest, AcceptedSwapExchangesAtOnceAndCountsAMove) {
    draw(kRunBoard);
    Candy* touched = at(1, 1);
    Candy* neighbour = at(2, 1);
    select(1, 1);
    // The 4 from (1, 1) goes up and turns row 2 from 41423 into 44423, a run at columns 0 to 2.
    // That is why matchColor is 4 below.
    scene_->swap(1, 0);
    EXPECT_TRUE(scene_->swapMade);
    EXPECT_EQ(LevelReadFromJson::moves, 9);
    // The Candy objects change places in the board, so each must also get its new row, and so must
    // its sprite.
    EXPECT_EQ(at(2, 1), touched);
    EXPECT_EQ(at(1, 1), neighbour);
    EXPECT_EQ(touched->row, 2);
    EXPECT_EQ(touched->sprite->gridRow, 2);
    EXPECT_EQ(*GameScene::touchedRow, 2);  // the selection follows the moved sprite
    // The pair is easy to mix up: swapTo holds the cell that was touched, swapFrom the cell the
    // touched piece moved into.
    EXPECT_EQ(GameScene::swapToRow, 1);
    EXPECT_EQ(GameScene::swapFromRow, 2);
    EXPECT_EQ(scene_->matchColor, 4);
}

TEST_F(GameSceneSwapTest, SwapWithoutARunBouncesWithTheRefusalSound) {
    draw(kRunBoard);
    Candy* touched = at(1, 0);
    const engine::Vec2 home = touched->sprite->getPosition();
    select(1, 0);
    // Row 1 would become 42512, with no three alike in it or in columns 0 and 1, so the exchange
    // is refused.
    scene_->swap(0, 1);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/no_match.ogg");
    EXPECT_FALSE(scene_->swapMade);
    EXPECT_EQ(LevelReadFromJson::moves, 10);
    // The bounce is only a picture: the slots keep their pieces all the while, and no move is
    // counted.
    EXPECT_EQ(at(1, 0), touched);
    playtest::stepFrames(9);  // 0.15 s: at the neighbour's cell
    EXPECT_FALSE(playtest::events().isEnabled());
    EXPECT_NEAR(touched->sprite->getPositionX(), Utility::get_X_and_Y(1, 1).x, 0.01);
    // The way back takes 0.15 s more, 18 frames in all. One extra frame lets the closing step turn
    // input on and drop the selection.
    playtest::stepFrames(10);
    EXPECT_TRUE(playtest::events().isEnabled());
    EXPECT_NEAR(touched->sprite->getPositionX(), home.x, 0.01);
    EXPECT_NEAR(touched->sprite->getPositionY(), home.y, 0.01);
    EXPECT_EQ(GameScene::touchedRow, nullptr);
}

TEST_F(GameSceneSwapTest, RefusalSoundFollowsTheSoundSwitch) {
    draw(kRunBoard);
    MainPage::soundVolume = false;
    // The count is taken after the switch is off and compared after the same refused swap as
    // above, so any sound at all would show.
    const int effects = engine::Audio::getInstance().effectsPlayed();
    select(1, 0);
    scene_->swap(0, 1);
    EXPECT_EQ(engine::Audio::getInstance().effectsPlayed(), effects);
}

TEST_F(GameSceneSwapTest, RunTestLeavesTheBoardAsItWas) {
    draw(kRunBoard);
    // The test exchanges two pieces, looks for a run and must put them back whatever it finds; a
    // missing step back would leave the board changed without a swap.
    EXPECT_TRUE(scene_->isMakeChain(1, 1, 2, 1));
    EXPECT_EQ(at(1, 1)->candyType, 4);
    EXPECT_EQ(at(2, 1)->candyType, 1);
    EXPECT_FALSE(scene_->isMakeChain(1, 0, 1, 1));
    // The last argument picks the direction: false makes the trial exchange, true takes it back.
    // Row 0 starts with 1 and 2, so (0, 0) reads 2 and then 1 again.
    scene_->swapCandyForChainDetection(0, 0, 0, 1, false);
    EXPECT_EQ(at(0, 0)->candyType, 2);
    scene_->swapCandyForChainDetection(0, 0, 0, 1, true);
    EXPECT_EQ(at(0, 0)->candyType, 1);
}

TEST_F(GameSceneSwapTest, RunTestSeesRunsAnywhereOnTheBoard) {
    // Row 2 already holds a run: any exchange passes.
    draw({"555", "123", "451"});
    // The search covers the whole board and not just the two cells, so the run of 5s passes an
    // exchange that has nothing to do with it. A refusal is therefore only meaningful on a board
    // without runs.
    EXPECT_TRUE(scene_->isMakeChain(0, 0, 0, 1));
    EXPECT_EQ(scene_->matchColor, 5);
}

// Two pieces to be swapped, the touched one at (1, 1) and its right neighbour. Specials are 1 for
// a row eliminator, 2 for a column eliminator, 3 for a T/L bomb and 0 for a plain piece.
struct Combination {
    const char* name;
    int touchedSpecial, neighbourSpecial;  // 4 = colour bomb
    int kind;                              // target kind counted, 0 none
    int matchColor;                        // colour a colour bomb clears, 0 when none
};

TEST_F(GameSceneSwapTest, CombinationsCountTheirTargetAtTheTouchedCell) {
    // A colour bomb clears the other piece's colour: touched, it takes 3 from the neighbour; as
    // the neighbour, it takes 1 from the touched piece. Two bombs leave 12, the type of a bomb
    // itself.
    const std::vector<Combination> cases = {
        {"two row eliminators", 1, 1, 17, 0},          {"row and column eliminator", 1, 2, 17, 0},
        {"T/L bomb and eliminator", 3, 2, 18, 0},      {"eliminator and T/L bomb", 1, 3, 18, 0},
        {"colour bomb and eliminator", 4, 1, 19, 3},   {"two T/L bombs", 3, 3, 20, 0},
        {"T/L bomb and colour bomb", 3, 4, 21, 1},     {"two colour bombs", 4, 4, 22, 12},
        {"colour bomb and a plain piece", 4, 0, 0, 3}, {"plain piece and colour bomb", 0, 4, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw({"12121", "21312", "12121"});
        auto makeSpecial = [](Candy* p, int special) {
            p->specialType = special;
            // A colour bomb has no colour of its own, so its type changes along with its special.
            if (special == 4) p->candyType = 12;
        };
        Candy* touched = at(1, 1);    // colour 1
        Candy* neighbour = at(1, 2);  // colour 3
        makeSpecial(touched, c.touchedSpecial);
        makeSpecial(neighbour, c.neighbourSpecial);
        // Pairs with a plain piece count towards nothing. They get a target of kind 17 anyway, to
        // show that it stays at 5.
        const int counted = c.kind ? c.kind : 17;
        scene_->panels->hudTargets[0] = std::make_unique<SpecialTargetSprite>(counted, 5, counted - 1);
        LevelReadFromJson::moves = 10;
        // Reset for each case, so that an expected 0 means the combination set no colour, not that
        // an old value survived.
        scene_->matchColor = 0;

        select(1, 1);
        scene_->swap(0, 1);
        EXPECT_EQ(LevelReadFromJson::moves, 9);
        // Unlike a swap that makes a run, a combination spends its move at once but exchanges the
        // pieces a frame later.
        EXPECT_EQ(at(1, 1), touched);  // the exchange waits for the next frame
        playtest::stepFrames(1);
        EXPECT_EQ(at(1, 2), touched);
        EXPECT_EQ(at(1, 1), neighbour);
        playtest::stepFrames(10);  // the effect follows 0.15 s later
        EXPECT_EQ(scene_->panels->hudTargets[0]->remaining, c.kind ? 4 : 5);
        EXPECT_EQ(scene_->matchColor, c.matchColor);
        EXPECT_EQ(GameScene::swapToRow, 1);
        EXPECT_EQ(GameScene::swapToCol, 1);
        // Lets the effect play, then drops what is still queued on the layer and turns input on,
        // so the next case starts with nothing pending.
        playtest::stepSeconds(1.0f);
        GameScene::gamePlayLayer->stopAllActions();
        playtest::events().setEnabled(true);
    }
}

// The square reaches one cell each way from (0, 0), and only (0, 1), (1, 0) and (1, 1) of the
// others lie on the board.
TEST_F(GameSceneSwapTest, TLWithEliminatorPullsInTheSquareAroundTheTouchedCell) {
    // In the corner only the in-board cells of the square take part.
    draw({"121", "213", "121"});
    at(0, 0)->specialType = 3;
    at(0, 1)->specialType = 1;
    select(0, 0);
    scene_->swap(0, 1);
    // One frame for the exchange and ten for the 0.15 s before the effect starts.
    playtest::stepFrames(11);
    // The touched cell now holds the eliminator, which grows; the others are pulled in.
    EXPECT_EQ(at(0, 0)->specialType, 1);
    // The high z-order keeps the growing piece above its neighbours.
    EXPECT_EQ(at(0, 0)->sprite->getLocalZOrder(), 200);
    for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}})
        EXPECT_GT(at(row, column)->sprite->getNumberOfRunningActions(), 0) << row << "," << column;
    // Two cells away from the corner, (2, 2) is outside the square and must stay still.
    EXPECT_EQ(at(2, 2)->sprite->getNumberOfRunningActions(), 0);
    // When the pulls end the lines go off; the refill is allowed once their effects are over.
    playtest::stepSeconds(3.0f);
    EXPECT_TRUE(Utility::fill_Matrix);
}

}  // namespace

namespace {

TEST_F(GameSceneSwapTest, APieceStillOnItsWayToItsCellCannotBeSwapped) {
    // On this board the same swap is accepted when nothing moves, so the running action is the
    // only reason to refuse it. Both roles are tried, because checking just the touched piece
    // would miss a moving neighbour.
    for (const bool touchedMoves : {true, false}) {
        SCOPED_TRACE(touchedMoves ? "the touched piece moves" : "its neighbour moves");
        draw(kRunBoard);
        MySprite* moving = at(touchedMoves ? 1 : 2, 1)->sprite;
        moving->runAction(engine::MoveBy::create(0.3f, engine::Vec2(0, -55)));
        select(1, 1);
        scene_->swap(1, 0);
        EXPECT_EQ(GameScene::swapToRow, -1);
        EXPECT_EQ(LevelReadFromJson::moves, 10);
        EXPECT_EQ(at(1, 1)->candyType, 4);
        // The selection is cleared by hand and the 0.3 s move is given time to end before the next
        // round draws a new board.
        GameScene::touchedRow = GameScene::touchedColumn = nullptr;
        playtest::stepSeconds(0.4f);
    }
}

}  // namespace
