// Removal of matched runs, gravity, slides, hops and the spawn-row refill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Audio.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using boardtest::at;

// The board's types as text rows (top to bottom), for the drawn rows only.
std::vector<std::string> typesAsText(const std::vector<std::string>& shape) {
    std::vector<std::string> out;
    const int top = static_cast<int>(shape.size()) - 1;
    for (int i = 0; i <= top; ++i) {
        std::string line;
        for (int column = 0; column < static_cast<int>(shape[i].size()); ++column) {
            const int t = at(top - i, column)->candyType;
            line += t == 0 ? '.' : t == -1 ? '_' : t == -2 ? 'S' : static_cast<char>('0' + t);
        }
        out.push_back(line);
    }
    return out;
}

// The tests share one pattern: draw a text board, call a scene method, then read the slots. The
// model is final as soon as the call returns; only sprites, input and the settle loop need frames
// to be stepped.
class GameSceneRefillTest : public playtest::SceneFixture {};

// One board before and after a refill. Both pictures must have the same shape, because the result
// is read back using the size of the first.
struct RefillCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::vector<std::pair<int, int>> iceCells;  // cells whose tileType is -1
};

TEST_F(GameSceneRefillTest, FallsSlidesAndHopsInOrder) {
    // Text lines run from the top, so in "slides right first" the 1 stands at (1, 1) on the stone
    // at (0, 1). Both (0, 0) and (0, 2) are empty and it ends in (0, 2). A slot that a piece
    // leaves turns to _ and never to a hole.
    const std::vector<RefillCase> cases = {
        {"falls straight before sliding", {"12", "__"}, {"__", "12"}, {}},
        {"falls several rows", {"3", "_", "_", "_"}, {"_", "_", "_", "3"}, {}},
        {"slides right first", {".1.", "_S_"}, {"._.", "_S1"}, {}},
        {"slides left when the right is taken", {".1.", "_S2"}, {"._.", "1S2"}, {}},
        {"no slide beside an empty slot without a stone above", {"_1_", "S2_"}, {"_1_", "S2_"}, {}},
        {"slides beside an empty slot under a stone", {"S..", "1_.", "2_."}, {"S..", "__.", "21."}, {}},
        {"a piece on ice stays; one above slides round it",
         {".2.", "_1_", "..."},
         {"._.", "_12", "..."},
         {{1, 1}}},
        {"no hop over a single gap between cells", {"212", "S.S", "4_4"}, {"212", "S.S", "4_4"}, {}},
        {"hops over a wide gap", {"21", "..", "__"}, {"__", "..", "21"}, {}},
        {"the piece column keeps falling under the hop",
         {"3.", "..", "_.", "_."},
         {"_.", "..", "_.", "3."},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.before);
        // Ice belongs to the tile and not to the piece, so the text board cannot show it. Cells
        // are stored row by row, eight to a row: (1, 1) is entry 9.
        for (auto [row, column] : c.iceCells) GameScene::tile_Array[row * 8 + column]->tileType = -1;
        scene_->objectFilling(GameScene::gamePlayLayer);
        EXPECT_EQ(typesAsText(c.before), c.after);
        // All 16 rows of 8 slots are checked, not just the drawn ones. A sprite keeps its own copy
        // of its row and column, which must agree with the slot that holds it after every move.
        for (int slot = 0; slot < 128; ++slot) {
            const Candy* p = GameScene::candy_List[slot].get();
            if (p->sprite) {
                EXPECT_EQ(p->sprite->gridRow, p->row);
                EXPECT_EQ(p->sprite->gridColumn, p->column);
            }
        }
    }
}

// The same shape is tried in row 15 and one row lower. In row 15 the piece stays on its stone
// although both slots below it at the sides are empty.
TEST_F(GameSceneRefillTest, TopSpawnRowNeverSlides) {
    std::vector<std::string> rows(16, "");
    rows[0] = ".1.";  // row 15
    rows[1] = "_S_";  // row 14
    draw(rows);
    scene_->objectFilling(GameScene::gamePlayLayer);
    EXPECT_EQ(at(15, 1)->candyType, 1);
    EXPECT_EQ(at(14, 0)->candyType, -1);
    EXPECT_EQ(at(14, 2)->candyType, -1);

    // Moved down by one row, the piece slides right from (14, 1) to (13, 2). This ties the ban to
    // row 15 alone and not to the rows above the visible board.
    rows[0] = "";
    rows[1] = ".1.";  // row 14 slides
    rows[2] = "_S_";
    draw(rows);
    scene_->objectFilling(GameScene::gamePlayLayer);
    EXPECT_EQ(at(13, 2)->candyType, 1);
}

// The queue of animation steps sits on the slot, not on the sprite, so it has to be handed over
// with the piece on each move.
TEST_F(GameSceneRefillTest, StepsTravelWithThePieceAndEndInALanding) {
    draw({"3", "_", "_", "_", "1"});
    MySprite* falling = at(4, 0)->sprite;
    scene_->objectFilling(GameScene::gamePlayLayer);
    // Three falls and the landing, all queued on the slot the piece ended in.
    EXPECT_EQ(at(1, 0)->sprite, falling);
    EXPECT_EQ(at(1, 0)->pendingMoves.size(), 4u);
    // The slot left behind must have an empty queue, or the next piece to enter it would inherit
    // steps that are not its own.
    EXPECT_TRUE(at(4, 0)->pendingMoves.empty());

    // The 2 goes from row 2 over the hole in row 1 to row 0. Crossing two rows gives two moves and
    // one landing, where a plain fall of two rows would give two falls and one landing as well;
    // the durations tell them apart.
    draw({"21", "..", "__"});
    scene_->objectFilling(GameScene::gamePlayLayer);
    ASSERT_EQ(at(0, 0)->pendingMoves.size(), 3u);  // the jump through the gap, a fall, the landing
    // The step through the hole takes 0.01 s, so the piece is hardly seen over it; the fall after
    // it takes the ordinary 0.1 s.
    EXPECT_FLOAT_EQ(at(0, 0)->pendingMoves[0]->getDuration(), 0.01f);
    EXPECT_FLOAT_EQ(at(0, 0)->pendingMoves[1]->getDuration(), 0.1f);
}

TEST_F(GameSceneRefillTest, PiecesLandOnTheirCells) {
    draw({"3", "_", "_", "_", "1"});
    MySprite* falling = at(4, 0)->sprite;
    scene_->objectFilling(GameScene::gamePlayLayer);
    // After 0.3 s the sprite must still be busy and after 0.6 s it must be done. The slot has held
    // the piece since the call returned, so only the picture is late.
    playtest::stepSeconds(0.3f);
    EXPECT_GT(falling->getNumberOfRunningActions(), 0);
    playtest::stepSeconds(0.3f);
    EXPECT_EQ(falling->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(falling->getPositionX(), Utility::get_X_and_Y(1, 0).x, 0.01);
    EXPECT_NEAR(falling->getPositionY(), Utility::get_X_and_Y(1, 0).y, 0.01);
    // A scale of exactly 1 shows that the landing leaves no lasting change of size on the sprite.
    EXPECT_FLOAT_EQ(falling->getScale(), 1.0f);
}

// The pause before input returns grows with the longest queue of steps: three falls and a landing
// give 0.6 s, or 36 frames at 60 a second. The checks at 34 and 38 frames leave two frames of play
// on each side.
TEST_F(GameSceneRefillTest, InputReturnsAfterTheClosingPause) {
    // The longest list has four steps: 4 x 0.15 s.
    draw({"3", "_", "_", "_"});
    playtest::events().setEnabled(false);
    // Set beforehand so that the closing step can be seen to clear it together with turning input
    // on.
    GameScene::moved = true;
    scene_->objectFilling(GameScene::gamePlayLayer);
    playtest::stepFrames(34);
    EXPECT_FALSE(playtest::events().isEnabled());
    playtest::stepFrames(4);
    EXPECT_TRUE(playtest::events().isEnabled());
    EXPECT_FALSE(GameScene::moved);

    // Nothing to move: the input step comes at once.
    draw({"1", "2"});
    playtest::events().setEnabled(false);
    scene_->objectFilling(GameScene::gamePlayLayer);
    playtest::stepFrames(1);
    EXPECT_TRUE(playtest::events().isEnabled());

    // No moves left: input stays off.
    draw({"3", "_"});
    // The 3 still falls here, so a refill does run and close; the move count alone decides that
    // input stays off, even after a full second.
    LevelReadFromJson::moves = 0;
    playtest::events().setEnabled(false);
    scene_->objectFilling(GameScene::gamePlayLayer);
    playtest::stepSeconds(1.0f);
    EXPECT_FALSE(playtest::events().isEnabled());
}

TEST_F(GameSceneRefillTest, SpawnRowsRefillOnlyWhereCellsExist) {
    std::vector<std::string> rows(16, "");
    rows[0] = "_._";   // row 15
    rows[7] = "__._";  // row 8
    draw(rows);
    // A fixed seed gives the same colours on every run; the checks below accept any colour from 1
    // to 5.
    engine::Random::shared().seed(3);
    // One call with row 15 has to fill row 8 too. Slots drawn as holes, (15, 1) and (8, 2), must
    // keep type 0 and get no piece.
    scene_->fillTopRow(15);
    for (auto [row, column] : std::vector<std::pair<int, int>>{{15, 0}, {15, 2}, {8, 0}, {8, 1}, {8, 3}}) {
        const Candy* p = at(row, column);
        EXPECT_GE(p->candyType, 1);
        EXPECT_LE(p->candyType, 5);
        ASSERT_NE(p->sprite, nullptr);
        EXPECT_EQ(p->sprite->getParent(), GameScene::gamePlayLayer);
        EXPECT_EQ(p->sprite->getLocalZOrder(), 11);
        EXPECT_EQ(p->sprite->gridRow, row);
        EXPECT_EQ(p->sprite->getTag(), p->candyType);
    }
    EXPECT_EQ(at(15, 1)->candyType, 0);
    EXPECT_EQ(at(8, 2)->candyType, 0);
}

// Here the contents travel (type, special, sprite) and the two Candy objects stay in place with
// their own row and column. An accepted swap works the other way round and exchanges the objects
// themselves.
TEST_F(GameSceneRefillTest, MoveCandyCarriesThePieceAndKeepsTheSlots) {
    draw({"_", "4"});
    Candy* from = at(0, 0);
    Candy* to = at(1, 0);
    from->specialType = 2;
    MySprite* sprite = from->sprite;
    scene_->moveCandy(from, to);
    EXPECT_EQ(to->candyType, 4);
    EXPECT_EQ(to->specialType, 2);
    EXPECT_EQ(to->sprite, sprite);
    EXPECT_EQ(sprite->gridRow, 1);
    EXPECT_EQ(from->candyType, -1);
    EXPECT_EQ(from->sprite, nullptr);
    EXPECT_EQ(from->specialType, 0);
    EXPECT_EQ(from->row, 0);
    EXPECT_EQ(to->row, 1);
}

// With no runs on the board the result depends on fill_Matrix alone. While it is false the call
// returns false and nothing falls; once true, the call refills, returns true and lowers the flag,
// so one request gives one refill.
TEST_F(GameSceneRefillTest, RefillWaitsForTheFlag) {
    draw({"1", "_"});
    Utility::fill_Matrix = false;
    EXPECT_FALSE(scene_->removeMatchedCandy());
    EXPECT_EQ(at(0, 0)->candyType, -1);
    Utility::fill_Matrix = true;
    EXPECT_TRUE(scene_->removeMatchedCandy());
    EXPECT_EQ(at(0, 0)->candyType, 1);
    EXPECT_FALSE(Utility::fill_Matrix);
}

TEST_F(GameSceneRefillTest, SwappedRunMakesItsSpecialAtTheSwappedCell) {
    // A horizontal four made by a swap at (0, 2): a column eliminator there.
    draw({"1111"});
    // Detection must come before removal, since removeMatchedCandy works on the runs that
    // detection has found.
    Utility::detectHorz_VertMatches();
    scene_->swapMade = true;
    GameScene::swapToRow = 0;
    GameScene::swapToCol = 2;
    GameScene::swapFromRow = 1;
    GameScene::swapFromCol = 2;
    scene_->removeMatchedCandy();
    EXPECT_EQ(at(0, 2)->specialType, 2);
    ASSERT_NE(at(0, 2)->sprite, nullptr);
    for (int column : {0, 1, 3}) EXPECT_EQ(at(0, column)->candyType, -1) << column;
    // The flag is used up by the removal. If it stayed up, a later run made by falling pieces
    // would be treated as the player's swap.
    EXPECT_FALSE(scene_->swapMade);

    // The same run formed by falling pieces: the first piece becomes the special.
    draw({"1111"});
    Utility::detectHorz_VertMatches();
    scene_->removeMatchedCandy();
    EXPECT_EQ(at(0, 0)->specialType, 2);
    EXPECT_EQ(at(0, 2)->candyType, -1);
}

// Without a swap the first piece of the run, at column 0, is the one that changes. It gets type
// 12, outside the colours 1 to 5, as well as special type 4.
TEST_F(GameSceneRefillTest, RunOfFiveMakesAColourBomb) {
    draw({"22222"});
    Utility::detectHorz_VertMatches();
    scene_->removeMatchedCandy();
    EXPECT_EQ(at(0, 0)->candyType, 12);
    EXPECT_EQ(at(0, 0)->specialType, 4);
}

TEST_F(GameSceneRefillTest, TLShapeMakesItsBombAtTheCrossing) {
    // Row 2, columns 0..2 and column 0, rows 0..2: an L crossing at (2, 0).
    draw({"333", "3..", "3.."});
    Utility::detectHorz_VertMatches();
    scene_->removeMatchedCandy();
    // Five pieces make up the shape: the one at the crossing stays with its colour and becomes the
    // bomb, the other four leave empty slots.
    EXPECT_EQ(at(2, 0)->specialType, 3);
    EXPECT_EQ(at(2, 0)->candyType, 3);
    EXPECT_TRUE(ZirirAziza::specialCandyPositions.empty());
    for (auto [row, column] : std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {1, 0}, {0, 0}})
        EXPECT_EQ(at(row, column)->candyType, -1);
}

TEST_F(GameSceneRefillTest, ScoresEachRemovedPiece) {
    draw({"..5", "444"});
    Utility::detectHorz_VertMatches();
    scene_->removeMatchedCandy();
    // Three removed pieces at 27 each give 81. The 5 above the run must neither score nor
    // disappear.
    EXPECT_EQ(scene_->score, 3 * 27);
    EXPECT_EQ(at(1, 2)->candyType, 5);
}

}  // namespace

namespace {

// Runs settleTick every 0.02 s. The callback holds a plain pointer, so the scene must outlive the
// schedule; its teardown stops the schedule by this very key, which therefore must not change.
void startSettleLoop(GameScene* scene) {
    GameScene::gamePlayLayer->schedule([scene](float) { scene->settleTick(); }, 0.02f,
                                       engine::Node::kRepeatForever, 0.02f, "detectmatchschedular");
}

TEST_F(GameSceneRefillTest, AColumnDrainedSidewaysGetsASecondWave) {
    // Column 0 is empty and has 8 pieces above it, but its top piece slides into (6, 1),
    // which no spawn row can reach past the hole at (7, 1): one piece short.
    std::vector<std::string> rows = {"1.", "2.", "3.", "4.", "5.", "1.", "2.", "3.",
                                     "_.", "__", "_5", "_4", "_5", "_4", "_5", "_4"};
    // Column 0 needs eight pieces and (6, 1) one more, nine in all, but only eight wait above. The
    // ninth can come only from another spawn once the first wave has moved.
    draw(rows);
    startSettleLoop(scene_.get());
    Utility::fill_Matrix = true;
    playtest::stepSeconds(4.0f);
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 2; ++k) {
            if (GameScene::tileAtColumn(r, k) == 0) continue;
            EXPECT_GE(at(r, k)->candyType, 1) << r << "," << k;
        }
    }
    EXPECT_TRUE(playtest::events().isEnabled());
}

TEST_F(GameSceneRefillTest, InputReturnsOnlyOnceEveryPieceHasLanded) {
    draw({"3", "_", "1", "2"});
    // A piece of an earlier refill (or an effect) still on its way.
    MySprite* late = at(0, 0)->sprite;
    // A move by zero keeps the sprite busy for 0.8 s, or 48 frames, without shifting it. The
    // refill's own queue, one fall and one landing, would be over much sooner.
    late->runAction(engine::MoveBy::create(0.8f, engine::Vec2(0, 0)));
    playtest::events().setEnabled(false);
    scene_->objectFilling(GameScene::gamePlayLayer);
    int frames = 0;
    // The limit of 120 frames ends the loop if input never returns. Inside it, each frame without
    // input must have a piece still acting, so input may come neither early nor late.
    while (!playtest::events().isEnabled() && frames++ < 120) {
        EXPECT_GT(late->getNumberOfRunningActions() + at(2, 0)->sprite->getNumberOfRunningActions(), 0);
        playtest::stepFrames(1);
    }
    EXPECT_GE(frames, 47) << "not before the last piece has stopped";
    EXPECT_TRUE(playtest::events().isEnabled());
}

TEST_F(GameSceneRefillTest, ItemsOnTheBottomRowLeaveBeforeInputReturns) {
    draw({"_", "I"});
    scene_->objectFilling(GameScene::gamePlayLayer);
    startSettleLoop(scene_.get());
    playtest::events().setEnabled(false);
    bool inputWithItem = false;
    for (int frame = 0; frame < 240; ++frame) {
        playtest::stepFrames(1);
        // The flag collects over all frames, so a single frame with input on while the item (type
        // 6) is still at the bottom is enough to fail.
        inputWithItem |= playtest::events().isEnabled() && at(0, 0)->candyType == 6;
    }
    EXPECT_FALSE(inputWithItem);
    EXPECT_NE(at(0, 0)->candyType, 6);
    EXPECT_TRUE(playtest::events().isEnabled());
}

}  // namespace

// The match chime rises a step with each round of runs of one cascade, from the round a
// swap made, up to the fifth; a turn that ends starts the next cascade from the bottom. Each
// chime sounds from its run's side.
TEST_F(GameSceneRefillTest, TheChimeRisesWithEachRoundOfOneCascade) {
    auto& audio = engine::Audio::getInstance();
    const char* expected[] = {"sound/match3.ogg",   "sound/match3_2.ogg", "sound/match3_3.ogg",
                              "sound/match3_4.ogg", "sound/match3_5.ogg", "sound/match3_5.ogg"};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        draw({"111"});
        Utility::detectHorz_VertMatches();
        // Only the first round counts as the player's swap; the five after it stand for runs
        // formed by falling pieces.
        scene_->swapMade = round == 0;
        audio.resetRecord();
        scene_->removeMatchedCandy();
        EXPECT_EQ(audio.lastEffect(), expected[round]);
        EXPECT_LT(audio.lastPan(), 0) << "columns 0 to 2 are on the left";
    }
    // A round with no runs keeps the step.
    draw({"121"});
    Utility::detectHorz_VertMatches();
    scene_->removeMatchedCandy();
    // The counter goes on to 6 although the sound stops rising at the fifth chime, so the choice
    // of sound has to be capped and not the count.
    EXPECT_EQ(scene_->cascadeStep, 6);
    // The turn ends: the next runs that come without a swap start again at the first chime.
    draw({"12"});
    GameScene::gamePlayLayer->stopAllActions();  // the removals' pending refills
    Utility::fill_Matrix = false;
    scene_->closeRefill();
    EXPECT_EQ(scene_->cascadeStep, 0);
    draw({"..111"});
    Utility::detectHorz_VertMatches();
    audio.resetRecord();
    scene_->removeMatchedCandy();
    EXPECT_EQ(audio.lastEffect(), "sound/match3.ogg");
    // The run covers columns 2 to 4 with its middle at 3, which gives 0.6 x (-0.5) / 3.5, about
    // -0.09. A run at columns 0 to 2 would give about -0.43 and fall outside the tolerance.
    EXPECT_NEAR(audio.lastPan(), 0.0f + 0.6f * (3 - 3.5f) / 3.5f, 0.2f) << "the middle of the board";
}
