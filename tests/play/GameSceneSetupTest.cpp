// Level set-up (cell pictures, the board border) and the settle loop's rules.
#include "PlayFixture.h"
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/Candy.h"
#include "board/Utility.h"
#include "platform/engine/Actions.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Sprite.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

using boardtest::at;

class GameSceneSetupTest : public playtest::SceneFixture {
protected:
    // Border frames of the newest overlay, by lattice corner (j, k).
    std::map<std::pair<int, int>, std::string> borderFrames() {
        engine::ClippingNode* clip = nullptr;
        for (const auto& child : GameScene::gamePlayLayer->getChildren())
            if (auto* c = dynamic_cast<engine::ClippingNode*>(child.get())) clip = c;
        std::map<std::pair<int, int>, std::string> out;
        if (!clip) return out;
        for (const auto& child : clip->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (!sprite || !sprite->getSpriteFrame() || sprite->getSpriteFrame()->name.rfind("tile_", 0) != 0)
                continue;
            for (int j = 0; j <= 8; ++j)
                for (int k = 0; k <= 8; ++k)
                    if (sprite->getPosition() == Utility::get_X_and_Y(j, k) - engine::Vec2(27, 27))
                        out[{j, k}] = sprite->getSpriteFrame()->name;
        }
        return out;
    }

    static std::vector<std::string> fullBoard() {
        std::vector<std::string> rows;
        for (int r = 0; r < 8; ++r) rows.push_back(r % 2 ? "12121212" : "34343434");
        return rows;
    }
};

TEST_F(GameSceneSetupTest, FullBoardGetsItsEdgesAndCorners) {
    draw(fullBoard());
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    const auto frames = borderFrames();
    EXPECT_EQ(frames.size(), 32u);
    std::map<std::pair<int, int>, std::string> expected = {
        {{0, 0}, "tile_2.png"}, {{0, 8}, "tile_1.png"}, {{8, 0}, "tile_8.png"}, {{8, 8}, "tile_4.png"}};
    for (int i = 1; i <= 7; ++i) {
        expected[{0, i}] = "tile_3.png";
        expected[{8, i}] = "tile_12.png";
        expected[{i, 0}] = "tile_10.png";
        expected[{i, 8}] = "tile_5.png";
    }
    EXPECT_EQ(frames, expected);
}

TEST_F(GameSceneSetupTest, HoleGetsInnerCorners) {
    auto rows = fullBoard();
    rows[7 - 3][4] = '.';  // cell (3, 4)
    draw(rows);
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    const auto frames = borderFrames();
    EXPECT_EQ(frames.size(), 36u);
    EXPECT_EQ(frames.at({3, 4}), "tile_13.png");
    EXPECT_EQ(frames.at({3, 5}), "tile_14.png");
    EXPECT_EQ(frames.at({4, 4}), "tile_7.png");
    EXPECT_EQ(frames.at({4, 5}), "tile_11.png");
}

TEST_F(GameSceneSetupTest, CellPicturesAlternate) {
    draw({"12", "21"});
    scene_->createBackGroundTile(GameScene::gamePlayLayer);
    EXPECT_EQ(GameScene::tile_Array[0]->tileSprite->getSpriteFrame()->name, "tile.png");
    EXPECT_EQ(GameScene::tile_Array[1]->tileSprite->getSpriteFrame()->name, "tile2.png");
    EXPECT_EQ(GameScene::tile_Array[9]->tileSprite->getSpriteFrame()->name, "tile.png");
    EXPECT_EQ(GameScene::tile_Array[2]->tileSprite, nullptr);
}

TEST_F(GameSceneSetupTest, MovingPieceKeepsTheLoopWaitingButAFlyingIconDoesNot) {
    draw({"111", "234"});
    MySprite* moving = at(0, 0)->sprite;
    moving->runAction(engine::MoveBy::create(0.5f, engine::Vec2(0, 0)));
    GameScene::hintcounter = 0;
    scene_->settleTick();
    EXPECT_TRUE(scene_->boardBusy);
    EXPECT_EQ(GameScene::hintcounter, 0);
    EXPECT_TRUE(Utility::all_CandyMatches.empty());

    moving->stopAllActions();
    auto flight = engine::MoveBy::create(0.5f, engine::Vec2(0, 0));
    flight->setTag(2000);
    moving->runAction(flight);
    scene_->settleTick();
    EXPECT_FALSE(scene_->boardBusy);
    EXPECT_EQ(GameScene::hintcounter, 1);
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
}

TEST_F(GameSceneSetupTest, LoopResumesOnTheFirstTickAfterTheLastMovement) {
    draw({"111", "234"});
    GameScene::gamePlayLayer->schedule([this](float) { scene_->settleTick(); }, 0.02f,
                                       engine::Node::kRepeatForever, 0.02f, "detectmatchschedular");
    at(1, 0)->sprite->runAction(engine::MoveBy::create(0.2f, engine::Vec2(0, 0)));
    playtest::stepFrames(11);
    EXPECT_TRUE(Utility::all_CandyMatches.empty());
    EXPECT_EQ(at(1, 1)->candyType, 1);
    playtest::stepFrames(3);
    EXPECT_EQ(Utility::all_CandyMatches.size(), 3u);
}

TEST_F(GameSceneSetupTest, EveryFortyIdleTicksTheLevelEndCheckRuns) {
    draw({"12", "21"});
    GameScene::hintcounter = 0;
    scene_->levelRunning = true;
    for (int i = 0; i < 39; ++i) scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 39);
    scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 0);

    // With the level over the count goes on until a touch resets it.
    scene_->levelRunning = false;
    for (int i = 0; i < 41; ++i) scene_->settleTick();
    EXPECT_EQ(GameScene::hintcounter, 41);
}

TEST_F(GameSceneSetupTest, TeardownStopsTheLoopAndDropsTheSelection) {
    draw({"12"});
    engine::Layer* play = GameScene::gamePlayLayer;
    play->schedule([](float) {}, 0.02f, "detectmatchschedular");
    select(0, 0);
    scene_.reset();
    EXPECT_FALSE(play->isScheduled("detectmatchschedular"));
    EXPECT_EQ(GameScene::gamePlayLayer, nullptr);
    EXPECT_EQ(GameScene::touchedRow, nullptr);
}

}  // namespace

