// Hints and shuffle: which pair is the hint, the wiggle and what cancels it, the shuffle
// keeping what may not move, and a board that no shuffle can save.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HudSceneFixture.h"
#include "platform/engine/Actions.h"
#include "platform/engine/Event.h"
#include "platform/engine/Label.h"
#include "play/Controller.h"
#include "play/HintCandy.h"

namespace {

using boardtest::at;
using playtest::events;
using playtest::stepFrames;
using playtest::stepSeconds;

class GameSceneHintsTest : public playtest::HudSceneFixture {
protected:
    void SetUp() override {
        HudSceneFixture::SetUp();
        if (!ready_) return;
        build({{1, 50}});
        skipOpeningPanel();
    }
    static std::pair<int, int> cellOf(const Candy* c) { return {c->row, c->column}; }
    void expectHint(std::pair<int, int> first, std::pair<int, int> second) {
        HintCandy* hint = scene_->hints();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint, scene_->currentHint.get());
        EXPECT_EQ(cellOf(hint->firstCandy), first);
        EXPECT_EQ(cellOf(hint->secondCandy), second);
        EXPECT_FALSE(Utility::fill_Matrix);
    }
    // The touch handler of the level host screen, on a screen whose level file is absent.
    void touch() {
        if (!controller_) {
            Controller::levelNo = 9999;
            controller_ = std::make_shared<Controller>();
            GameScene::currentLevelNumber = 5;
        }
        engine::Touch t(0, engine::Vec2(10, 10));
        controller_->onTouchesBegan(&t, nullptr);
    }
    static std::map<int, int> colourCounts() {
        std::map<int, int> n;
        for (int slot = 0; slot < 64; ++slot)
            if (const Candy* c = GameScene::candy_List[static_cast<size_t>(slot)].get();
                c && c->candyType != 0)
                ++n[c->candyType];
        return n;
    }
    void TearDown() override {
        controller_.reset();
        HudSceneFixture::TearDown();
    }
    std::shared_ptr<Controller> controller_;
};

TEST_F(GameSceneHintsTest, HighestRowOrColumnIndexWins) {
    ASSERT_TRUE(ready_);
    // Moves at the vertical pair (0,3)-(1,3), b = 0, and the horizontal pair (5,2)-(5,3), b = 2.
    draw({"3343", ".....", ".....", "....", ".112", "...1"});
    expectHint({5, 2}, {5, 3});
}

TEST_F(GameSceneHintsTest, VerticalPairBeforeHorizontalForTheSameIndex) {
    ASSERT_TRUE(ready_);
    // b = 2, j = 5: the vertical (2,5)-(3,5) and the horizontal (5,2)-(5,3).
    draw({"3343.1", ".....1", ".....2", ".....1", "", ""});
    expectHint({2, 5}, {3, 5});
}

TEST_F(GameSceneHintsTest, ColourBombsAndSpecialPairsAreAlwaysHints) {
    ASSERT_TRUE(ready_);
    draw({"1B"});
    expectHint({0, 0}, {0, 1});
    draw({"12", "34"});
    at(1, 0)->specialType = 1;
    at(0, 0)->specialType = 3;
    expectHint({0, 0}, {1, 0});
}

TEST_F(GameSceneHintsTest, CellsUnderObstaclesNeverHint) {
    ASSERT_TRUE(ready_);
    const std::vector<std::pair<const char*, void (*)()>> locks = {
        {"floor layer", [] { GameScene::tile_Array[3]->tileType = 2; }},
        {"ice block", [] { GameScene::tile_Array[3]->tileType = -1; }},
        {"stone counter", [] { GameScene::stones[3] = 2; }},
    };
    for (const auto& [name, lock] : locks) {
        SCOPED_TRACE(name);
        GameScene::stones.fill(0);
        draw({"1121"});  // the only move: (0,2)-(0,3)
        lock();
        EXPECT_EQ(scene_->hints(), nullptr);
        EXPECT_EQ(scene_->currentHint, nullptr);
    }
}

TEST_F(GameSceneHintsTest, WiggleStartsAfterFourSecondsAndATouchStopsIt) {
    ASSERT_TRUE(ready_);
    draw({"1121"});
    ASSERT_NE(scene_->hints(), nullptr);
    MySprite* first = at(0, 2)->sprite;
    MySprite* second = at(0, 3)->sprite;
    scene_->hint_or_shuffle();
    stepSeconds(3.9f);
    EXPECT_EQ(first->getNumberOfRunningActionsByTag(100), 0);
    stepSeconds(0.2f);
    EXPECT_EQ(first->getNumberOfRunningActionsByTag(100), 1);
    EXPECT_EQ(second->getNumberOfRunningActionsByTag(200), 1);
    stepSeconds(0.5f);
    EXPECT_GT(first->getRotation(), 0);
    EXPECT_LT(second->getRotation(), 0);

    touch();
    EXPECT_EQ(first->getNumberOfRunningActions(), 0);
    EXPECT_EQ(first->getRotation(), 0);
    EXPECT_EQ(second->getScale(), 1);
}

TEST_F(GameSceneHintsTest, ATouchCancelsAPendingHintOrShuffle) {
    ASSERT_TRUE(ready_);
    draw({"1121"});
    scene_->hints();
    scene_->hint_or_shuffle();
    stepSeconds(2);
    touch();
    stepSeconds(3);
    EXPECT_EQ(at(0, 2)->sprite->getNumberOfRunningActionsByTag(100), 0);

    draw({"1212"});
    ASSERT_EQ(scene_->hints(), nullptr);
    scene_->hint_or_shuffle();
    stepSeconds(0.5f);
    touch();
    stepSeconds(1);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 0);
}

TEST_F(GameSceneHintsTest, NoMoveMeansAShuffleASecondLater) {
    ASSERT_TRUE(ready_);
    draw({"12341234", "34123412", "12341234", "34123412"});
    GameScene::tile_Array[0]->tileType = 2;  // any floor layer: still shuffled
    ASSERT_EQ(scene_->hints(), nullptr);
    const auto before = colourCounts();
    scene_->hint_or_shuffle();
    stepSeconds(0.9f);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 0);
    stepSeconds(0.2f);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 1);
    EXPECT_NE(scene_->currentHint, nullptr);  // names a move of the new arrangement
    EXPECT_EQ(colourCounts(), before);
}

TEST_F(GameSceneHintsTest, ShuffleMovesOnlyPlainPiecesAndLandsThem) {
    ASSERT_TRUE(ready_);
    draw({"12341234", "34123412", "1234S234", "34I2341_", "12341234", "34123412"});
    GameScene::stones[3 * 8 + 4] = 2;
    at(0, 0)->specialType = 2;
    GameScene::tile_Array[1 * 8 + 1]->tileType = -1;  // ice block
    auto label = engine::Label::createWithBMFont("res/fonts-export.fnt", "7");
    ASSERT_NE(label, nullptr);
    at(1, 3)->sprite->addChild(label);
    at(1, 3)->bombLabel = label.get();
    MySprite* kept[] = {at(0, 0)->sprite, at(1, 1)->sprite, at(1, 3)->sprite, at(3, 4)->sprite,
                        at(2, 2)->sprite};
    const int keptTypes[] = {at(0, 0)->candyType, at(1, 1)->candyType, at(1, 3)->candyType,
                             at(3, 4)->candyType, 6};
    const auto before = colourCounts();
    MySprite* plainBefore = at(4, 4)->sprite;

    scene_->shuffle(false);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 0);
    const Candy* moved[] = {at(0, 0), at(1, 1), at(1, 3), at(3, 4), at(2, 2)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(moved[i]->sprite, kept[i]) << i;
        EXPECT_EQ(moved[i]->candyType, keptTypes[i]) << i;
    }
    EXPECT_EQ(at(1, 3)->bombLabel, label.get());
    EXPECT_EQ(at(2, 7)->candyType, -1);  // so does the empty slot
    EXPECT_EQ(at(0, 0)->specialType, 2);
    EXPECT_EQ(colourCounts(), before);

    MySprite* fresh = at(4, 4)->sprite;
    EXPECT_NE(fresh, plainBefore);
    EXPECT_EQ(fresh->getLocalZOrder(), 201);
    EXPECT_EQ(fresh->getTag(), at(4, 4)->candyType);
    EXPECT_EQ(fresh->getSpriteFrame()->name, at(4, 4)->get_NormalCandy_Name());
    GameScene::hintCheck = false;
    stepSeconds(1.45f);
    EXPECT_FALSE(GameScene::hintCheck);
    stepSeconds(0.1f);
    EXPECT_TRUE(GameScene::hintCheck);
    EXPECT_EQ(fresh->getLocalZOrder(), 11);
    EXPECT_EQ(fresh->getPosition(), Utility::get_X_and_Y(4, 4));
}

TEST_F(GameSceneHintsTest, APoolNoOrderCanSaveGetsFreshColours) {
    ASSERT_TRUE(ready_);
    // Four different colours: no order lines three up; new colours can.
    draw({"..5", "123"});
    scene_->shuffle(false);
    EXPECT_NE(scene_->currentHint, nullptr);
    EXPECT_TRUE(scene_->levelRunning);
    EXPECT_EQ(resultPanels(), 0);
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}) {
        ASSERT_NE(at(r, c)->sprite, nullptr);
        EXPECT_EQ(at(r, c)->sprite->getTag(), at(r, c)->candyType);
    }
}

TEST_F(GameSceneHintsTest, ABoardNothingCanSaveEndsTheLevel) {
    ASSERT_TRUE(ready_);
    draw({"1.2", "...", "3.I"});
    scene_->shuffle(true);
    EXPECT_EQ(scene_->currentHint, nullptr);
    EXPECT_FALSE(scene_->levelRunning);
    EXPECT_TRUE(failPanelShown());
    EXPECT_EQ(at(2, 0)->candyType, 1);  // the board is left as it was
    EXPECT_EQ(at(2, 2)->candyType, 2);
    EXPECT_EQ(at(0, 0)->candyType, 3);
    EXPECT_EQ(at(0, 2)->candyType, 6);
}

// Every cell under a floor layer: the hint sees no move, but the swap takes one.
TEST_F(GameSceneHintsTest, AMoveOnFloorsKeepsTheBoardAndPlayGoesOnWithoutAHint) {
    ASSERT_TRUE(ready_);
    draw({"114", "231"});  // (0, 2) up to (1, 2) lines up three 1s
    for (int slot : {0, 1, 2, 8, 9, 10}) GameScene::tile_Array[static_cast<size_t>(slot)]->tileType = 2;
    ASSERT_EQ(scene_->hints(), nullptr);
    ASSERT_TRUE(GameScene::someExchangeMakesRun());
    MySprite* before = at(0, 2)->sprite;
    scene_->hint_or_shuffle();
    stepSeconds(1.1f);
    EXPECT_TRUE(scene_->levelRunning);
    EXPECT_EQ(resultPanels(), 0);
    EXPECT_EQ(scene_->currentHint, nullptr);
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 0);
    EXPECT_EQ(at(0, 2)->sprite, before);  // nothing was shuffled
    EXPECT_EQ(at(0, 2)->candyType, 1);
    EXPECT_EQ(at(1, 2)->candyType, 4);
    // The same board is not searched into a shuffle again, however often it is asked.
    for (int i = 0; i < 3; ++i) {
        scene_->hints();
        scene_->hint_or_shuffle();
        EXPECT_EQ(GameScene::gamePlayLayer->getNumberOfRunningActionsByTag(GameScene::kPendingHintTag), 0u);
    }
    // The player's swap still makes the run.
    EXPECT_TRUE(scene_->isMakeChain(0, 2, 1, 2));
}

TEST_F(GameSceneHintsTest, FloorsWithoutAMoveGetColoursThatGiveOne) {
    ASSERT_TRUE(ready_);
    draw({"123", "451"});  // two 1s: no order of these colours lines up three
    for (int slot : {0, 1, 2, 8, 9, 10}) GameScene::tile_Array[static_cast<size_t>(slot)]->tileType = 3;
    ASSERT_FALSE(GameScene::someExchangeMakesRun());
    scene_->shuffle(true);
    EXPECT_TRUE(scene_->levelRunning);
    EXPECT_EQ(resultPanels(), 0);
    EXPECT_TRUE(GameScene::someExchangeMakesRun());
    EXPECT_EQ(framesOn(scene_->effectsLayer, "nomorematch.png"), 1);
    for (const auto& [r, c] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}})
        EXPECT_EQ(at(r, c)->sprite->getTag(), at(r, c)->candyType);
}

TEST_F(GameSceneHintsTest, TheSearchLeavesInputTheRefillAndTheRunListsAlone) {
    ASSERT_TRUE(ready_);
    // Many trial exchanges here make runs; none of them is real.
    draw({"1121", "3343", "1121"});
    Utility::clearAllMatchLists();
    Utility::fill_Matrix = true;  // a refill due stays due
    ASSERT_NE(scene_->hints(), nullptr);
    EXPECT_TRUE(events().isEnabled());
    EXPECT_TRUE(Utility::fill_Matrix);
    EXPECT_EQ(GameScene::gamePlayLayer->getNumberOfRunningActionsByTag(GameScene::kRefillReleaseTag), 0);
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_TRUE(ZirirAziza::candyhorizonatallist.empty());
    EXPECT_TRUE(ZirirAziza::candyverticalList.empty());
}

TEST_F(GameSceneHintsTest, AHintNeverHoldsUpABoardThatMovesAgain) {
    ASSERT_TRUE(ready_);
    startSettleLoop();
    GameScene::hintCheck = false;  // no level-end check searches on its own here
    // Pending: a cascade that starts before the 4 s are up drops the wiggle.
    draw({"1121"});
    ASSERT_NE(scene_->hints(), nullptr);
    scene_->hint_or_shuffle();
    stepSeconds(3.0f);
    at(0, 0)->sprite->runAction(engine::MoveBy::create(2.0f, engine::Vec2(0, 0)));
    stepSeconds(1.5f);
    EXPECT_EQ(at(0, 2)->sprite->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag), 0);
    stepSeconds(3.0f);
    EXPECT_EQ(at(0, 2)->sprite->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag), 0);

    // Running: an emptied cell is still refilled, and the wiggle stops. The new board's
    // records replace the old ones, which a hint the first part re-armed still points at.
    GameScene::stopHints();
    GameScene::hintCheck = false;
    draw({"2", "1121"});
    ASSERT_NE(scene_->hints(), nullptr);
    scene_->hint_or_shuffle();
    stepSeconds(4.5f);
    MySprite* wiggling = at(0, 2)->sprite;
    ASSERT_EQ(wiggling->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag), 1);
    at(0, 0)->sprite->removeFromParent();
    at(0, 0)->sprite = nullptr;
    at(0, 0)->candyType = -1;
    Utility::fill_Matrix = true;
    stepSeconds(1.0f);
    EXPECT_EQ(at(0, 0)->candyType, 2) << "the piece above fell in";
    EXPECT_EQ(wiggling->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag), 0);
    EXPECT_EQ(wiggling->getRotation(), 0);
    EXPECT_EQ(wiggling->getScale(), 1);
}

// A hint search can run in the middle of a cascade (the idle count goes on between its
// steps) and find a "move" on a board still full of runs. The cascade drops that hint;
// the board it settles into must still be searched, or a dead board is never shuffled.
TEST_F(GameSceneHintsTest, AHintDroppedByACascadeIsSearchedForAgainOnceTheBoardRests) {
    ASSERT_TRUE(ready_);
    scene_->levelRunning = true;
    startSettleLoop();
    draw({"1121"});
    ASSERT_NE(scene_->hints(), nullptr);
    scene_->hint_or_shuffle();
    GameScene::hintCheck = false;  // the search above was that check's
    draw({"12341234", "34123412", "12341234", "34123412"});
    at(0, 0)->sprite->runAction(engine::MoveBy::create(0.5f, engine::Vec2(0, 0)));
    int banners = 0;
    for (int i = 0; i < 300 && banners == 0; ++i) {
        stepFrames(1);
        banners = framesOn(scene_->effectsLayer, "nomorematch.png");
    }
    EXPECT_EQ(banners, 1) << "the dead board it settled into was shuffled";
}

}  // namespace
