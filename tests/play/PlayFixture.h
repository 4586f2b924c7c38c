#pragma once
// Fixtures for the level-play tests.
//
// SceneFixture: a running scene holding a host layer with a GameScene built on it; drawn
// boards (BoardFixture) put their sprites on the GameScene's play layer, so actions run on
// the virtual clock. The settle loop is stopped unless a test starts it again.
//
// LevelFlowFixture: the real host screen on the baked asset root (levels and atlases),
// driven by synthetic touches; skipped when the baked root lacks the atlases.
// Level play is built by several hands at once. Until every part of it has landed, these
// tests build to nothing instead of breaking the test binary for everyone.
#ifndef BONBON_LEVEL_PLAY_READY
#if __has_include("play/SpecialTargetSprite.h") &&                                        \
                  __has_include(                                                          \
                      "play/GameSceneTargets.cpp") &&                                     \
                      __has_include(                                                      \
                          "play/GameSceneLevelEnd.cpp") &&                                \
                          __has_include(                                                  \
                              "play/GameSceneRemoval.cpp") &&                             \
                              __has_include(                                              \
                                  "play/GameSceneObstacles.cpp") &&                       \
                                  __has_include(                                          \
                                      "play/GameSceneEffects.cpp") &&                     \
                                      __has_include(                                      \
                                          "play/GameSceneSpecials.cpp") &&                \
                                          __has_include(                                  \
                                              "play/GameSceneHints.cpp") &&               \
                                              __has_include("play/GamePlayPanels.cpp") && \
                                                            __has_include("screens/LevelPageView.cpp")
#define BONBON_LEVEL_PLAY_READY 1
#else
#define BONBON_LEVEL_PLAY_READY 0
#endif
#endif

#if BONBON_LEVEL_PLAY_READY
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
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

constexpr float kFrame = 1.0f / 60.0f;

inline void stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance().mainLoop(kFrame);
}

// Frames of `seconds` length, rounded up.
inline void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60.0f + 0.999f)); }

inline engine::EventDispatcher& events() { return engine::Director::getInstance().getEventDispatcher(); }

// Stand-in art for the frames the set-up asks for, on a tiny texture.
inline void addFrames(const std::vector<std::string>& names) {
    auto texture = engine::Texture2D::createFromRGBA(2, 2, std::vector<uint8_t>(16, 255), "play-test-frames");
    for (const auto& name : names) {
        auto frame = std::make_shared<engine::SpriteFrame>();
        frame->texture = texture;
        frame->rectInTexels = engine::Rect(0, 0, 2, 2);
        frame->name = name;
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
}

inline std::vector<std::string> cellFrameNames() {
    std::vector<std::string> names = {"tile.png", "tile2.png"};
    for (int i = 1; i <= 14; ++i) names.push_back("tile_" + std::to_string(i) + ".png");
    for (int i = 6; i <= 22; ++i) names.push_back("simple" + std::to_string(i) + ".png");
    return names;
}

class SceneFixture : public boardtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        addFrames(cellFrameNames());
        LevelReadFromJson::level_Array.fill(0);
        LevelReadFromJson::target_Values.fill(0);
        LevelReadFromJson::moves = 10;
        LevelReadFromJson::target = 1000;
        GameScene::currentLevelNumber = 5;
        GameScene::stones.fill(0);
        GameScene::hintCheck = false;
        GameScene::hintcounter = 0;
        GameScene::touchedRow = nullptr;
        GameScene::touchedColumn = nullptr;
        GameScene::moved = false;
        MainPage::soundVolume = true;

        root_ = engine::Scene::create();
        host_ = engine::Layer::create();
        root_->addChild(host_);
        engine::Director::getInstance().runWithScene(root_);
        stepFrames(1);
        scene_ = std::make_unique<GameScene>(host_.get());
        scene_->panels->setMoveAndScore(0);
        GameScene::gamePlayLayer->unschedule("detectmatchschedular");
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
        auto& files = engine::FileUtils::getInstance();
        files.setAssetRoot(BONBON_TEST_ASSETS);
        files.setSearchPaths({"res", "res/panelccs"});
        auto& frames = engine::SpriteFrameCache::getInstance();
        for (const char* atlas :
             {"res/assests/gameplay.plist", "res/assests/panelplist.plist", "res/assests/panelsnew.plist",
              "res/assests/worlds.plist", "res/assests/tilelist.plist"}) {
            if (!frames.addSpriteFramesWithFile(atlas)) GTEST_SKIP() << "baked root lacks " << atlas;
        }
        for (const char* animations :
             {"res/assests/myanimatio.plist", "res/assests/levelpageanimation.plist"})
            engine::AnimationCache::getInstance().addAnimationsWithFile(animations);
        engine::Random::shared().seed(7);
        LevelReadFromJson::drawing_Gap = 0;
        ZirirAziza::no_of_stars.fill(0);
        MainPage::soundVolume = true;
        GameScene::touchedRow = nullptr;
        GameScene::touchedColumn = nullptr;
        ready_ = true;
    }

    void TearDown() override {
        // The board records go before the engine that their sprites live in.
        auto& director = engine::Director::getInstance();
        director.reset();
        boardtest::clearBoard();
        boardtest::clearMatchLists();
        director.reset();
    }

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

#endif  // BONBON_LEVEL_PLAY_READY
