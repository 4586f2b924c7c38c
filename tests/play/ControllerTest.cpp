// The level host screen on the real level files and atlases, driven by synthetic touches
// on the virtual clock.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../support/TempDir.h"
#include "PlayFixture.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/SpriteFrame.h"
#include "play/Controller.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/SpecialTargetSprite.h"
#include "screens/LevelPageView.h"

namespace {

using boardtest::at;
using playtest::events;
using playtest::stepFrames;

// Opens levels through the host screen, sends touches, steps the clock and then compares the board
// records with the pictures, score and moves. The board lives in static members, so it outlasts
// the screen that drew it and can be read after a level closes. An accepted swap passes through
// exchange, detection, removal and refill, and settle waits for that chain to come to rest. The
// level file tests at the end use scratch folders and no fixture, so they reset the director
// themselves.
class ControllerTest : public playtest::LevelFlowFixture {};

TEST_F(ControllerTest, TutorialSwapRemovesTheRunScoresAndRefills) {
    ASSERT_NE(openLevel(1), nullptr);
    GameScene* scene = hostScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(GameScene::gamePlayLayer->isScheduled("detectmatchschedular"));
    const int moves = LevelReadFromJson::moves;
    ASSERT_EQ(at(3, 0)->candyType, 2);
    ASSERT_EQ(at(2, 1)->candyType, 2);
    std::vector<std::weak_ptr<engine::Node>> spawned;
    // Slots count row by row, eight to a row, so 64 to 127 are rows 8 to 15, the stock above the
    // playing field. Weak pointers let a picture be destroyed during play without the test keeping
    // it alive.
    for (int slot = 64; slot < 128; ++slot)
        if (MySprite* s = GameScene::candy_List[slot]->sprite) spawned.push_back(s->shared());

    // Moving the 2 at (2, 1) up one row places it beside the 2 at (3, 0) and completes a run over
    // columns 0 to 2.
    swipe(2, 1, 0, 40);
    EXPECT_EQ(LevelReadFromJson::moves, moves - 1);
    EXPECT_EQ(at(3, 1)->candyType, 2);

    // A candyType of -1 marks an emptied cell. Stopping on the first frame that shows it catches
    // the board before the refill covers the gap; the cap of 120 frames keeps a failure from
    // hanging.
    int frames = 0;
    while (at(3, 0)->candyType != -1 && frames++ < 120) stepFrames(1);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(at(3, column)->candyType, -1) << column;
    // Three removed pieces at 27 points each give 81.
    EXPECT_EQ(scene->score, 3 * 27);
    ASSERT_NE(scene->panels->hudTargets[0], nullptr);
    EXPECT_EQ(scene->panels->hudTargets[0]->targetKind, 2);
    EXPECT_EQ(scene->panels->hudTargets[0]->remaining, 7);

    ASSERT_TRUE(settle(20.0f));
    // Refilled pieces may form further runs, so the final score has just a lower bound and must
    // remain a multiple of 27.
    EXPECT_GE(scene->score, 3 * 27);
    EXPECT_EQ(scene->score % 27, 0);
    int dropped = 0;
    // A picture that began in row 8 or higher and now sits in row 7 or lower has fallen into play.
    // Three emptied cells need at least three of them. The cast holds because the list was filled
    // from MySprite pointers.
    for (const auto& weak : spawned)
        if (auto node = weak.lock(); node && static_cast<MySprite*>(node.get())->gridRow <= 7) ++dropped;
    EXPECT_GE(dropped, 3);
    for (int slot = 0; slot < 128; ++slot) {
        const Candy* piece = GameScene::candy_List[slot].get();
        if (!piece->sprite) continue;
        // Record, picture grid cell and screen position are three separate copies of a piece's
        // place, and they must agree once the board is at rest.
        EXPECT_EQ(piece->sprite->gridRow, piece->row);
        EXPECT_EQ(piece->sprite->gridColumn, piece->column);
        EXPECT_NEAR(piece->sprite->getPositionX(), Utility::get_X_and_Y(piece->row, piece->column).x, 0.01);
        EXPECT_NEAR(piece->sprite->getPositionY(), Utility::get_X_and_Y(piece->row, piece->column).y, 0.01);
    }
    EXPECT_TRUE(events().isEnabled());
}

TEST_F(ControllerTest, DetectionWaitsForTheSwapToLand) {
    ASSERT_NE(openLevel(1), nullptr);
    swipe(2, 1, 0, 40);
    // The records change as soon as the swap is accepted, so a run already exists here. Detection
    // has to hold back for these eight frames, or pieces would vanish while still travelling; by
    // frame 12 the three matches are listed.
    for (int frame = 0; frame < 8; ++frame) {
        stepFrames(1);
        EXPECT_TRUE(Utility::all_CandyMatches.empty()) << frame;
    }
    EXPECT_TRUE(hostScene()->boardBusy);
    stepFrames(4);
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
}

TEST_F(ControllerTest, RefusedSwapBouncesWithTheRefusalSoundAndCostsNoMove) {
    ASSERT_NE(openLevel(1), nullptr);
    const int moves = LevelReadFromJson::moves;
    Candy* left = at(0, 0);
    swipe(0, 0, 40, 0);
    EXPECT_EQ(engine::Audio::getInstance().lastEffect(), "sound/no_match.ogg");
    EXPECT_EQ(LevelReadFromJson::moves, moves);
    stepFrames(1);
    EXPECT_FALSE(events().isEnabled());
    // The bounce is still playing at frame 17 and has ended by frame 20, twice the length of a
    // one-way exchange.
    stepFrames(16);
    EXPECT_FALSE(events().isEnabled());
    stepFrames(3);
    EXPECT_TRUE(events().isEnabled());
    EXPECT_EQ(at(0, 0), left);
    EXPECT_NEAR(left->sprite->getPositionX(), Utility::get_X_and_Y(0, 0).x, 0.01);
}

TEST_F(ControllerTest, SwipeMustPassThirtyUnits) {
    ASSERT_NE(openLevel(1), nullptr);
    Candy* touched = at(2, 1);
    const engine::Vec2 from = Utility::get_X_and_Y(2, 1);
    events().touchBegan(0, from);
    // Exactly 30 units is not yet a swipe; the limit has to be exceeded, as 30.5 does below.
    events().touchMoved(0, from + engine::Vec2(0, 30));
    EXPECT_FALSE(GameScene::moved);
    EXPECT_EQ(at(2, 1), touched);
    events().touchMoved(0, from + engine::Vec2(0, 30.5f));
    EXPECT_TRUE(GameScene::moved);
    EXPECT_EQ(at(3, 1), touched);
    events().touchMoved(0, from + engine::Vec2(0, -80));  // no second request in the same touch
    EXPECT_EQ(at(3, 1), touched);
    // Lifting the finger clears moved, which makes the next touch able to ask for a swap again.
    events().touchEnded(0, from);
    EXPECT_FALSE(GameScene::moved);
}

// A finger movement from cell (3, 4) and the step to the neighbour it should choose.
struct Swipe {
    float dx, dy;
    int rowStep, columnStep;  // 0, 0: no request
};

TEST_F(ControllerTest, SwipeDirectionPicksTheNeighbour) {
    ASSERT_NE(openLevel(1), nullptr);
    // (3, 4) makes no run with any neighbour, so every request bounces.
    const std::vector<Swipe> swipes = {
        {-40, 0, 0, -1}, {40, 0, 0, 1},      {0, -40, -1, 0},
        {0, 40, 1, 0},   {-40, -60, 0, -1},  // sideways wins
        {30, -30, 0, 0}, {-30.5f, 0, 0, -1},
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(testing::Message() << s.dx << ", " << s.dy);
        // Cleared before each gesture, since a swipe that makes no request would otherwise leave
        // the previous pair's values to be read.
        GameScene::swapFromRow = GameScene::swapFromCol = -1;
        swipe(3, 4, s.dx, s.dy);
        if (s.rowStep == 0 && s.columnStep == 0) {
            EXPECT_EQ(GameScene::swapFromRow, -1);
        } else {
            // These fields name the neighbour, not the touched cell: a swipe of (40, 0) from (3,
            // 4) gives row 3, column 5.
            EXPECT_EQ(GameScene::swapFromRow, 3 + s.rowStep);
            EXPECT_EQ(GameScene::swapFromCol, 4 + s.columnStep);
        }
        // Gives the bounce time to end, because input is off while it plays and the next swipe
        // would be lost.
        playtest::stepSeconds(0.4f);
    }
}

TEST_F(ControllerTest, ACombinationKeepsInputOffUntilItsRefillHasLanded) {
    ZirirAziza::no_of_stars[0] = 1;  // no tutorial
    ASSERT_NE(openLevel(1), nullptr);
    Candy* bomb = at(2, 1);
    // The record is turned into a special piece in place, so the combination does not depend on
    // what the level file deals.
    bomb->candyType = 12;
    bomb->specialType = 4;
    swipe(2, 1, 40, 0);
    stepFrames(3);
    ASSERT_FALSE(events().isEnabled()) << "the exchange switches input off";
    // Counts frames until input returns. Reaching 600 leaves the loop with input still off, which
    // the assertion after it reports.
    int frames = 0;
    while (!events().isEnabled() && frames++ < 600) stepFrames(1);
    ASSERT_TRUE(events().isEnabled());
    EXPECT_GT(frames, 30) << "the beams, the removal and the refill all play with input off";
    EXPECT_FALSE(hostScene()->piecesMoving());
    for (int slot = 0; slot < 64; ++slot) {
        const Candy* piece = at(slot / 8, slot % 8);
        // Cells whose tile is 0 need not hold a piece, so they are left out of the filled-board
        // check.
        if (GameScene::tileAtColumn(piece->row, piece->column) == 0) continue;
        EXPECT_GE(piece->candyType, 1) << piece->row << "," << piece->column;
        ASSERT_NE(piece->sprite, nullptr);
        EXPECT_NEAR(piece->sprite->getPositionX(), Utility::get_X_and_Y(piece->row, piece->column).x, 0.01);
        EXPECT_NEAR(piece->sprite->getPositionY(), Utility::get_X_and_Y(piece->row, piece->column).y, 0.01);
    }
    EXPECT_TRUE(settle(20.0f));
}

TEST_F(ControllerTest, ATouchDuringAShakeLeavesTheLayersInPlace) {
    ZirirAziza::no_of_stars[0] = 1;  // no tutorial
    ASSERT_NE(openLevel(1), nullptr);
    GameScene* scene = hostScene();
    // The resting positions are taken before the blast, as they are what the layers must return
    // to.
    const engine::Vec2 play = GameScene::gamePlayLayer->getPosition();
    const engine::Vec2 effects = scene->effectsLayer->getPosition();
    Candy* bomb = at(4, 4);
    bomb->specialType = 3;
    scene->blast(4, 4, bomb->candyType);
    stepFrames(2);
    // Without a shake in progress at this point, the touch below would prove nothing.
    ASSERT_NE(GameScene::gamePlayLayer->getPosition().x, play.x) << "the shake has begun";
    // A swipe of no length is a plain tap. The exact comparisons afterwards catch a layer that
    // takes a shaken position as its new resting place.
    swipe(6, 6, 0, 0);
    playtest::stepSeconds(1.0f);
    EXPECT_EQ(GameScene::gamePlayLayer->getPosition().x, play.x);
    EXPECT_EQ(GameScene::gamePlayLayer->getPosition().y, play.y);
    EXPECT_EQ(scene->effectsLayer->getPosition().x, effects.x);
}

TEST_F(ControllerTest, AHoleNothingCanFillDoesNotSwallowTheNextSwap) {
    ZirirAziza::no_of_stars[0] = 1;  // no tutorial
    ASSERT_NE(openLevel(1), nullptr);
    // (0, 0) empty under two ice blocks: nothing can ever fall or slide into it.
    GameScene::tile_Array[8]->tileType = -1;
    GameScene::tile_Array[9]->tileType = -1;
    Candy* hole = at(0, 0);
    // The picture is detached before its pointer is dropped, because the record is the test's way
    // to reach it. Type -1 then marks the cell empty.
    if (hole->sprite) hole->sprite->removeFromParent();
    hole->sprite = nullptr;
    hole->candyType = -1;
    // A full second with the hole open shows that an unfillable gap does not count as a refill in
    // progress that holds input off.
    playtest::stepSeconds(1.0f);
    ASSERT_TRUE(events().isEnabled());
    const int movesBefore = LevelReadFromJson::moves;
    // The tutorial move, with a frame between press and swipe as a finger makes.
    const engine::Vec2 from = Utility::get_X_and_Y(2, 1);
    events().touchBegan(0, from);
    stepFrames(2);
    events().touchMoved(0, from + engine::Vec2(0, 40));
    events().touchEnded(0, from + engine::Vec2(0, 40));
    EXPECT_EQ(LevelReadFromJson::moves, movesBefore - 1);
}

// A level's suggested swap, as two cells, with a pointer to the static list that detection should
// fill.
struct TutorialMove {
    int level, row1, column1, row2, column2;
    const std::vector<ZirirAziza::Run>* expected;  // the list the move's run lands in
};

TEST_F(ControllerTest, TutorialMovesOfTheFirstLevelsAreRealMoves) {
    const TutorialMove moves[] = {
        {1, 2, 1, 3, 1, &ZirirAziza::candyhorizonatallist},
        {2, 2, 1, 3, 1, &ZirirAziza::row_Eliminator},
        {3, 2, 2, 3, 2, &ZirirAziza::ColorBombList},
        {4, 5, 2, 4, 2, &ZirirAziza::T_LCandyList},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.level);
        std::string message;
        EXPECT_TRUE(Controller::canOpenLevel(m.level, &message)) << message;
        ASSERT_NE(openLevel(m.level), nullptr);
        for (int slot = 0; slot < 64; ++slot) {
            const Candy* c = GameScene::candy_List[slot].get();
            // The dealt board must hold no ready run; otherwise the list size checked below could
            // count something other than the tutorial move.
            EXPECT_FALSE(Utility::has_ChainatColumnRow(slot / 8, slot % 8, c->candyType))
                << "opening run at " << slot;
        }
        GameScene* scene = hostScene();
        EXPECT_TRUE(scene->isMakeChain(m.row1, m.column1, m.row2, m.column2));
        // Detection reads the board as it stands, so the pair is exchanged first. The list is
        // checked before the same two cells are swapped again.
        scene->swapCandyForChainDetection(m.row1, m.column1, m.row2, m.column2, false);
        Utility::detectHorz_VertMatches();
        EXPECT_EQ(m.expected->size(), 1u);
        scene->swapCandyForChainDetection(m.row1, m.column1, m.row2, m.column2, true);
    }
}

TEST_F(ControllerTest, FirstLevelsShowTheirTutorialUntilAStarIsEarned) {
    ASSERT_NE(openLevel(1), nullptr);
    GameScene* scene = hostScene();
    ASSERT_NE(scene->tutorialArrows, nullptr);
    ASSERT_NE(scene->tutorialShade, nullptr);
    ASSERT_NE(scene->tutorialPicture, nullptr);
    EXPECT_EQ(scene->tutorialPicture->getSpriteFrame()->name, "hint_3.png");
    EXPECT_NEAR(scene->tutorialArrows->getPositionX(), Utility::get_X_and_Y(2, 1).x - 10, 0.01);
    EXPECT_EQ(at(2, 1)->sprite->getLocalZOrder(), 100);
    for (int slot = 0; slot < 64; ++slot) {
        if (at(slot / 8, slot % 8)->sprite) {
            EXPECT_EQ(GameScene::tile_Array[slot]->tileType, 1);
        }
    }

    ZirirAziza::no_of_stars[0] = 1;
    // The tutorial is decided when a level opens, so the level is opened again after the star is
    // granted.
    ASSERT_NE(openLevel(1), nullptr);
    EXPECT_EQ(hostScene()->tutorialArrows, nullptr);
    EXPECT_EQ(hostScene()->tutorialPicture, nullptr);
}

// The first tutorial card draws level 1's move as the board holds it: the row of four from
// cell (3, 0) with the highlighted piece second, and the piece below it at (2, 1) that goes up.
TEST_F(ControllerTest, TheFirstTutorialCardShowsTheMoveTheBoardHighlights) {
    ASSERT_NE(openLevel(1), nullptr);
    ASSERT_NE(hostScene()->tutorialPicture, nullptr);
    const std::string file = (std::filesystem::path(BONBON_TEST_ASSETS) / "res" / "hint_3.png").string();
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << file;
    // The conversion makes a new surface with bytes in the order red, green, blue, alpha on any
    // platform, so channels can be indexed directly. The loaded surface can then be freed at once.
    SDL_Surface* card = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(card, nullptr);
    // The candy colour nearest the card's pixels around (x, y), below the candy's gloss.
    auto colourAt = [card](int x, int y) {
        // The rows follow candyType order starting from 1, which is why the result is the best
        // index plus one.
        const int bodies[5][3] = {{0x2f, 0x8d, 0xff},
                                  {0x3f, 0xcf, 0x4f},
                                  {0xff, 0x8a, 0x1f},
                                  {0xff, 0xd2, 0x1f},
                                  {0xff, 0x3b, 0x5c}};
        // Averages a block of 5 by 5 pixels, hence the division by 25. For (44, 84) it covers x 45
        // to 49 and y 86 to 90. Rows are reached through pitch because a surface row may be
        // padded.
        double sum[3] = {0, 0, 0};
        for (int v = y + 2; v <= y + 6; ++v)
            for (int u = x + 1; u <= x + 5; ++u)
                for (int c = 0; c < 3; ++c)
                    sum[c] += static_cast<const uint8_t*>(card->pixels)[v * card->pitch + u * 4 + c] / 25.0;
        int best = 0;
        // Larger than any possible squared distance, which is at most 3 * 255 * 255 = 195075, so
        // the first colour always replaces it.
        double bestDistance = 1e9;
        for (int k = 0; k < 5; ++k) {
            double d = 0;
            for (int c = 0; c < 3; ++c) d += (sum[c] - bodies[k][c]) * (sum[c] - bodies[k][c]);
            if (d < bestDistance) bestDistance = d, best = k;
        }
        return best + 1;
    };
    // Columns are 40 pixels apart on the card, so the samples start at x 44, 84, 124 and 164.
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(colourAt(44 + 40 * column, 84), at(3, column)->candyType) << column;
    // Image y grows downwards while board rows grow upwards, so a larger y means the lower row 2.
    // x 84 is column 1 again.
    EXPECT_EQ(colourAt(84, 126), at(2, 1)->candyType);
    SDL_FreeSurface(card);
}

TEST_F(ControllerTest, BackKeyReturnsToTheLevelPageUnshifted) {
    ASSERT_NE(openLevel(1), nullptr);
    // A nonzero gap is set first so that its reset by the back key can be seen.
    LevelReadFromJson::drawing_Gap = 2;
    events().keyReleased(engine::KeyCode::Escape);
    EXPECT_EQ(LevelReadFromJson::drawing_Gap, 0);
    // Two frames in, the level is still alive but on its way out; after the further 0.7 seconds
    // its host and layer are gone.
    stepFrames(2);
    // The level stops settling as soon as it is being left.
    ASSERT_NE(GameScene::gamePlayLayer, nullptr);
    EXPECT_FALSE(GameScene::gamePlayLayer->isScheduled("detectmatchschedular"));
    playtest::stepSeconds(0.7f);
    EXPECT_EQ(host(), nullptr);
    EXPECT_EQ(GameScene::gamePlayLayer, nullptr);
    // The records stay, without pointers to the pictures that went with the level.
    for (const auto& piece : GameScene::candy_List) EXPECT_EQ(piece->sprite, nullptr);
}

TEST_F(ControllerTest, RefusedLevelAfterAPlayedOneIgnoresTheBoard) {
    ASSERT_NE(openLevel(1), nullptr);
    const int moves = LevelReadFromJson::moves;
    Controller::levelNo = 999;  // no such file
    engine::Director::getInstance().replaceScene(Controller::createScene());
    stepFrames(2);
    ASSERT_NE(host(), nullptr);
    EXPECT_FALSE(host()->isLevelReadable());
    // The earlier level's records are still in the static lists, so this would be a valid move if
    // the refused screen listened to them.
    swipe(2, 1, 0, 40);
    stepFrames(2);
    EXPECT_EQ(LevelReadFromJson::moves, moves);
    EXPECT_EQ(GameScene::gamePlayLayer, nullptr);
}

TEST_F(ControllerTest, ABoardWhosePiecesCannotBeDrawnSaysSoAndReturnsToTheLevelPage) {
    // A broken atlas: no frame of any piece.
    engine::SpriteFrameCache::getInstance().removeAll();
    Controller::levelNo = 5;
    engine::Director::getInstance().runWithScene(Controller::createScene());
    stepFrames(1);
    playtest::stepSeconds(0.6f);
    ASSERT_NE(host(), nullptr);
    bool said = false;
    for (const auto& child : host()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get()))
            said = said || label->getString() == "This level cannot be shown";
    EXPECT_TRUE(said);
    EXPECT_FALSE(host()->isLevelReadable());
    EXPECT_EQ(host()->scene, nullptr);
    // The message has its time on screen and then the host leaves by itself, with no touch needed.
    playtest::stepSeconds(2.5f);
    EXPECT_EQ(host(), nullptr);
    auto* running = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<LevelPageView*>(running->getChildren().front().get()), nullptr);
}

// A scratch asset root with level files written by the test.
class ScratchLevels {
public:
    ScratchLevels() { std::filesystem::create_directories(root_ / "Level"); }
    void write(int level, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // level is read.
        std::ofstream(root_ / "Level" / (std::to_string(level) + ".json")) << text;
    }
    std::string root() const { return root_.string(); }

private:
    // Members are built in declaration order, so the folder must stay above root_, which takes its
    // path.
    testsupport::TempDir tmp_{"bonbon-controller-"};
    std::filesystem::path root_ = tmp_.path();
};

// Builds a level that should be accepted: 16 rows of eight cells in a, matching the 128 board
// slots, and 8 rows in b.
std::string validLevel() {
    std::string a;
    // The comma goes before each row but the first, since JSON allows none after the last.
    for (int r = 0; r < 16; ++r) a += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1]";
    std::string b;
    for (int r = 0; r < 8; ++r) b += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0]";
    return "{\"target\": 500, \"move\": 9, \"a\": [" + a +
           "], \"target_2\": [0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], \"b\": [" + b + "]}";
}

TEST(ControllerLevelFileTest, CanOpenLevelChecksWithoutChangingTheLevel) {
    engine::Director::getInstance().reset();
    ScratchLevels levels;
    levels.write(20, validLevel());
    levels.write(21, "{\"move\": 5, \"a\": [[1, 2");
    levels.write(22, "{\"move\": 5, \"target_2\": [1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}");
    levels.write(24, "{\"move\": -3}");  // a move limit that would never run out
    engine::FileUtils::getInstance().setAssetRoot(levels.root());
    engine::FileUtils::getInstance().setSearchPaths({});
    // Marker values that differ from the 9 moves and target of 500 in the valid file, so a check
    // that loads the level into the game would show.
    LevelReadFromJson::moves = 17;
    LevelReadFromJson::target = 1234;
    GameScene::currentLevelNumber = 3;

    // Starts filled so that success has to clear it.
    std::string message = "unchanged";
    EXPECT_TRUE(Controller::canOpenLevel(20, &message));
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(LevelReadFromJson::moves, 17);
    EXPECT_EQ(LevelReadFromJson::target, 1234);
    EXPECT_EQ(GameScene::currentLevelNumber, 3);
    // In turn: text cut off mid-array, four target_2 entries set, a file that was never written,
    // and a negative move count.
    for (int level : {21, 22, 23, 24}) {
        EXPECT_FALSE(Controller::canOpenLevel(level, &message)) << level;
        EXPECT_FALSE(message.empty());
    }
    EXPECT_EQ(LevelReadFromJson::moves, 17);
    boardtest::clearBoard();
    engine::Director::getInstance().reset();
}

TEST(ControllerLevelFileTest, RefusedLevelShowsAMessageAndReturns) {
    engine::Director::getInstance().reset();
    ScratchLevels levels;
    levels.write(21, "not json");
    engine::FileUtils::getInstance().setAssetRoot(levels.root());
    engine::FileUtils::getInstance().setSearchPaths({});
    LevelReadFromJson::moves = 17;
    Controller::levelNo = 21;
    auto screen = Controller::createScene();
    // This raw pointer stays usable while the test holds screen, which owns the host as a child.
    auto* host = dynamic_cast<Controller*>(screen->getChildren().front().get());
    ASSERT_NE(host, nullptr);
    // The refusal is already known when the scene is created, before it has run a frame.
    EXPECT_FALSE(host->isLevelReadable());
    engine::Director::getInstance().runWithScene(screen);
    playtest::stepSeconds(1.0f);
    EXPECT_EQ(host->scene, nullptr);
    EXPECT_EQ(LevelReadFromJson::moves, 17);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), screen.get());
    // The message screen is still running after 1.0 second and has been replaced by 2.2 seconds.
    playtest::stepSeconds(1.2f);
    EXPECT_NE(engine::Director::getInstance().getRunningScene(), screen.get());
    // The test's own reference is dropped first, so the scene does not outlive the director state
    // it was run with.
    screen.reset();
    engine::Director::getInstance().reset();
}

}  // namespace
