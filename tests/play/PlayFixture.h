#pragma once
// Fixtures for the level-play tests.
//
// SceneFixture: a running scene holding a host layer with a GameScene built on it; drawn
// boards (BoardFixture) put their sprites on the GameScene's play layer, so actions run on
// the virtual clock. The settle loop is stopped unless a test starts it again.
//
// LevelFlowFixture: the real host screen on the baked asset root (levels and atlases),
// driven by synthetic touches; skipped when the baked root lacks the atlases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "../support/BakedAssets.h"
#include "../support/GameStatics.h"
#include "../support/StandInFrames.h"
#include "../support/VirtualClock.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "play/Controller.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "screens/MainPage.h"

namespace playtest {

using testsupport::events;
using testsupport::kFrame;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// Stand-in art for the frames the set-up asks for.
inline std::vector<std::string> cellFrameNames() {
    std::vector<std::string> names = {"tile.png", "tile2.png"};
    for (int i = 1; i <= 14; ++i) names.push_back("tile_" + std::to_string(i) + ".png");
    for (int i = 6; i <= 22; ++i) names.push_back("simple" + std::to_string(i) + ".png");
    return names;
}

// Runs a new scene holding a host layer, builds the GameScene on that layer and stops its
// settle loop; tests start it again when they want it.
inline void runGameSceneOnHost(std::shared_ptr<engine::Scene>& root, std::shared_ptr<engine::Layer>& host,
                               std::unique_ptr<GameScene>& scene) {
    root = engine::Scene::create();
    host = engine::Layer::create();
    root->addChild(host);
    engine::Director::getInstance().runWithScene(root);
    stepFrames(1);
    scene = std::make_unique<GameScene>(host.get());
    GameScene::gamePlayLayer->unschedule("detectmatchschedular");
}

class SceneFixture : public boardtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        testsupport::addStandInFrames(cellFrameNames(), "play-test-frames");
        LevelReadFromJson::moves = 10;
        LevelReadFromJson::target = 1000;
        GameScene::currentLevelNumber = 5;

        runGameSceneOnHost(root_, host_, scene_);
        scene_->panels->setMoveAndScore(0);
        // No opening target panel: it would hold input off for its first seconds.
        if (scene_->targetLayer) scene_->targetLayer->stopAllActions();
        // Drawn boards go onto the play layer.
        layer_ = std::static_pointer_cast<engine::Layer>(GameScene::gamePlayLayer->shared());
        events().setEnabled(true);
        GameScene::moved = false;
    }

    void TearDown() override {
        boardtest::clearBoard();
        scene_.reset();
        layer_.reset();
        host_.reset();
        root_.reset();
        BoardFixture::TearDown();
    }

    // Selects the piece at (row, column) as a touch on it would.
    void select(int row, int column) {
        MySprite* sprite = boardtest::at(row, column)->sprite;
        ASSERT_NE(sprite, nullptr);
        GameScene::touchedRow = &sprite->gridRow;
        GameScene::touchedColumn = &sprite->gridColumn;
    }

    std::shared_ptr<engine::Scene> root_;
    std::shared_ptr<engine::Layer> host_;
    std::unique_ptr<GameScene> scene_;
};

class LevelFlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& director = engine::Director::getInstance();
        director.reset();
        if (const std::string missing = testsupport::loadBakedAssets(); !missing.empty())
            GTEST_SKIP() << missing;
        engine::Random::shared().seed(7);
        testsupport::resetGameStatics();
        ready_ = true;
    }

    void TearDown() override { boardtest::releaseEngineAndBoard(); }

    // Opens `level` on the host screen and waits until the opening target panel has gone.
    Controller* openLevel(int level) {
        Controller::levelNo = level;
        auto screen = Controller::createScene();
        auto& director = engine::Director::getInstance();
        if (director.getRunningScene())
            director.replaceScene(screen);
        else
            director.runWithScene(screen);
        stepFrames(1);
        stepSeconds(3.6f);
        return host();
    }

    static Controller* host() {
        auto* running = engine::Director::getInstance().getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<Controller*>(running->getChildren().front().get());
    }

    // A swipe of (dx, dy) design units from the centre of (row, column), in one move.
    void swipe(int row, int column, float dx, float dy) {
        const engine::Vec2 from = Utility::get_X_and_Y(row, column);
        events().touchBegan(0, from);
        events().touchMoved(0, from + engine::Vec2(dx, dy));
        events().touchEnded(0, from + engine::Vec2(dx, dy));
    }

    // Steps until the board is idle (no run, refill or movement) or `seconds` pass.
    bool settle(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            stepFrames(1);
            if (boardIsSettled()) {
                stepFrames(3);
                if (boardIsSettled()) return true;
            }
        }
        return false;
    }

    static bool boardIsSettled() {
        if (!hostScene()) return false;
        if (hostScene()->boardBusy || Utility::fill_Matrix || !Utility::all_CandyMatches.empty())
            return false;
        for (int slot = 0; slot < 128; ++slot) {
            const Candy* c = GameScene::candy_List[slot].get();
            if (GameScene::tileAtColumn(slot / 8, slot % 8) != 0 && (!c || c->candyType < 1 || !c->sprite))
                return false;
        }
        return true;
    }

    static GameScene* hostScene() {
        Controller* c = host();
        return c ? c->scene.get() : nullptr;
    }

    bool ready_ = false;
};

}  // namespace playtest
