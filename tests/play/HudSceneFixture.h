#pragma once
// A GameScene on the baked art (atlases, fonts, pictures), for the HUD, target, level-end
// and hint tests: the board is drawn as text, the settle loop and the opening target panel
// are stopped unless a test wants them, and the host fake answers the video question.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "../support/BakedAssets.h"
#include "PlayFixture.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/host/HostBridge.h"
#include "platform/host/RecordingHost.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/HintCandy.h"
#include "play/ResultPage.h"
#include "play/SpecialTargetSprite.h"
#include "screens/MainPage.h"

namespace playtest {

class HudSceneFixture : public boardtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();  // resets the game statics
        if (const std::string missing = testsupport::loadBakedAssets(); !missing.empty())
            GTEST_SKIP() << missing;
        engine::Random::shared().seed(11);
        LevelReadFromJson::moves = 10;
        LevelReadFromJson::target = 1000;
        GameScene::currentLevelNumber = 5;
        ResultPage::currentLevelNo = 5;
        ready_ = true;
    }

    void TearDown() override {
        recording_.reset();
        host::HostBridge::shared().clear();
        boardtest::clearBoard();
        scene_.reset();
        host_.reset();
        root_.reset();
        BoardFixture::TearDown();
    }

    // Builds the level's GameScene with these target counts (kind -> count) and puts the
    // HUD labels and counters up, as begin game does.
    void build(const std::vector<std::pair<int, int>>& targets = {}) {
        for (const auto& [kind, count] : targets)
            LevelReadFromJson::target_Values[static_cast<size_t>(kind - 1)] = count;
        runGameSceneOnHost(root_, host_, scene_);
        scene_->panels->setMoveAndScore(0);
        scene_->panels->targetdrawongl(LevelReadFromJson::target_Values.data());
        layer_ = std::static_pointer_cast<engine::Layer>(GameScene::gamePlayLayer->shared());
        events().setEnabled(true);
        GameScene::moved = false;
    }

    // Takes the opening target panel away at once.
    void skipOpeningPanel() {
        if (scene_->targetLayer) {
            scene_->targetLayer->stopAllActions();
            scene_->targetLayer->removeFromParent();
            scene_->targetLayer = nullptr;
        }
        scene_->panels->hudLayer->removeChildByName("backScreen");
        events().setEnabled(true);
        GameScene::moved = false;
    }

    void startSettleLoop() {
        GameScene* s = scene_.get();
        GameScene::gamePlayLayer->schedule([s](float) { s->settleTick(); }, 0.02f,
                                           engine::Node::kRepeatForever, 0.02f, "detectmatchschedular");
    }

    void useHost(bool videoAvailable) {
        recording_ = std::make_unique<host::RecordingHost>(host::HostBridge::shared(), videoAvailable);
    }

    engine::Layer* hud() const { return scene_->panels->hudLayer.get(); }

    // Result panels the HUD layer holds (the win or fail panel adds one each).
    int resultPanels() const {
        int n = 0;
        for (const auto& child : hud()->getChildren())
            if (child->getName() == ResultPage::kPanelName) ++n;
        return n;
    }
    bool failPanelShown() const {
        engine::Node* panel = hud()->getChildByName(ResultPage::kPanelName);
        return panel && panel->getChildByName("levelfail");
    }
    bool winPanelShown() const {
        engine::Node* panel = hud()->getChildByName(ResultPage::kPanelName);
        return panel && !panel->getChildByName("levelfail");
    }

    static std::string movesShown(GameScene& s) {
        return s.panels->movesLabel ? s.panels->movesLabel->getString() : "?";
    }

    // The children of `layer` showing atlas frame `frame`.
    static int framesOn(engine::Node* layer, const std::string& frame) {
        int n = 0;
        for (const auto& child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->getSpriteFrame() && sprite->getSpriteFrame()->name == frame) ++n;
        }
        return n;
    }

    bool ready_ = false;
    std::shared_ptr<engine::Scene> root_;
    std::shared_ptr<engine::Layer> host_;
    std::unique_ptr<GameScene> scene_;
    std::unique_ptr<host::RecordingHost> recording_;
};

}  // namespace playtest
