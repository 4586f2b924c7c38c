#pragma once
// Fixture for the menu screens and result panels: the baked asset root with its atlases,
// a fresh data dir for the stored settings, a recording host and clean progress statics.
// Skipped when the baked root lacks the atlases.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "../support/BakedAssets.h"
#include "../support/GameStatics.h"
#include "../support/TempDir.h"
#include "../support/VirtualClock.h"
#include "app/StateDump.h"
#include "board/LevelReadFromJson.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/HostBridge.h"
#include "platform/host/RecordingHost.h"
#include "play/Controller.h"
#include "play/ResultPage.h"
#include "screens/GameApplication.h"
#include "screens/GameSettings.h"
#include "screens/IslandPageView.h"
#include "screens/Loading.h"
#include "screens/MainPage.h"

namespace screenstest {

using testsupport::events;
using testsupport::kFrame;
using testsupport::stepFrames;
using testsupport::stepSeconds;

inline void tap(engine::Vec2 p) {
    events().touchBegan(0, p);
    events().touchEnded(0, p);
}
inline void backKey() {
    events().keyPressed(engine::KeyCode::Back);
    events().keyReleased(engine::KeyCode::Back);
}

// A stars or scores list of every level as the settings hold it, `head` first, zeros after.
inline std::string storedList(std::vector<int> head) {
    head.resize(ZirirAziza::kProgressLevels, 0);
    return ResultPage::starValueToString(head.data(), ZirirAziza::kProgressLevels);
}

inline std::string screen() { return StateDump::screenName(StateDump::runningScreen()); }

// Depth-first search of the running scene by node name.
inline engine::Node* findIn(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (const auto& child : node->getChildren())
        if (engine::Node* hit = findIn(child.get(), name)) return hit;
    return nullptr;
}
inline engine::Node* find(const std::string& name) {
    return findIn(engine::Director::getInstance().getRunningScene(), name);
}
inline engine::Button* button(const std::string& name) { return dynamic_cast<engine::Button*>(find(name)); }
// The picture a button shows.
inline std::string pictureOf(const engine::Button* b) {
    return b && b->getRenderer() && b->getRenderer()->getSpriteFrame()
               ? b->getRenderer()->getSpriteFrame()->name
               : "";
}
// A tap on the centre of a named node, in world coordinates.
inline void tapNode(const std::string& name) {
    engine::Node* node = find(name);
    ASSERT_NE(node, nullptr) << name;
    const engine::Size s = node->getContentSize();
    tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
}

// Steps until `name` is the running screen (and no fade runs) or `frames` pass.
inline bool waitForScreen(const std::string& name, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
        if (screen() == name && !engine::Director::getInstance().isInTransition()) return true;
        stepFrames(1);
    }
    return screen() == name && !engine::Director::getInstance().isInTransition();
}

// Progress in memory as at program start, the map's open world and level included.
inline void resetScreenProgress() {
    testsupport::resetProgressStatics();
    IslandPageView::unlockLevelNumber = 1;
    IslandPageView::isLandOpenValue = 0;
    IslandPageView::levelNumberOpenValue = 0;
    ResultPage::currentLevelNo = 0;
    LevelReadFromJson::drawing_Gap = 0;
}

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        if (const std::string missing = testsupport::loadBakedAssets(); !missing.empty())
            GTEST_SKIP() << missing;
        dataDir_.emplace("bonbon-screens-");
        settings().clear();
        settings().open(dataDir_->string());
        testsupport::resetGameStatics();  // the host bridge too, before the recording host goes on it
        host_ = std::make_unique<host::RecordingHost>(host::HostBridge::shared());
        engine::Audio::getInstance().resetRecord();
        engine::Random::shared().seed(7);
        resetScreenProgress();
        events().setEnabled(true);
    }

    void TearDown() override {
        boardtest::releaseEngineAndBoard();
        host_.reset();
        settings().clear();
        dataDir_.reset();
        resetScreenProgress();
    }

    static engine::UserSettings& settings() { return engine::UserSettings::getInstance(); }
    // Forgets the settings in memory and reads them back from the data dir.
    void reopenSettings() {
        settings().clear();
        settings().open(dataDir_->string());
    }

    static void show(std::shared_ptr<engine::Scene> scene) {
        auto& director = engine::Director::getInstance();
        if (director.getRunningScene())
            director.replaceScene(std::move(scene));
        else
            director.runWithScene(std::move(scene));
        stepFrames(1);
    }

    int calls(const std::string& method) const { return host_->calls(method); }

    std::optional<testsupport::TempDir> dataDir_;
    std::unique_ptr<host::RecordingHost> host_;
};

// The real app, headless on the virtual clock, launched by GameApplication.
class AppFixture : public ScreensFixture {
protected:
    void TearDown() override {
        app_.reset();
        game_.reset();
        ScreensFixture::TearDown();
    }

    // Starts a new run on the same data dir, with progress in memory as at program start and
    // the settings restored as the game's start does (`mute`: the --mute flag).
    void launch(int directLevel = 0, std::vector<engine::ScriptEvent> input = {}, bool mute = false) {
        app_.reset();
        auto& director = engine::Director::getInstance();
        director.reset();
        boardtest::clearBoard();
        director.reset();
        resetScreenProgress();
        reopenSettings();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Headless;
        options.fast = true;
        options.input = std::move(input);
        options.backButton = backButton_;
        GameSettings::restoreSound(mute);
        GameSettings::applyToRun(options, false, false);
        game_ = std::make_unique<GameApplication>(directLevel);
        app_ = std::make_unique<engine::Application>(*game_, options);
        ASSERT_TRUE(app_->start());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->stepFrame();
    }
    bool reach(const std::string& name, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (screen() == name && !engine::Director::getInstance().isInTransition()) return true;
            app_->stepFrame();
        }
        return false;
    }

    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
    bool backButton_ = false;  // the next launch shows the on-screen back button
};

}  // namespace screenstest
