#pragma once
// The whole game run offscreen through GL on the virtual clock (seed 5), for tests that look
// at its pixels: a fixture that starts it on a level or a recorded script, and the picture of
// the frame on screen.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BakedAssets.h"
#include "GameStatics.h"
#include "LibraryLeaksIgnored.h"
#include "TempDir.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Random.h"
#include "platform/engine/UserSettings.h"
#include "platform/engine/internal/RenderBackend.h"
#include "platform/host/HostBridge.h"
#include "play/GameScene.h"
#include "screens/GameApplication.h"

namespace testsupport {

struct Shot {
    std::vector<uint8_t> pixels;  // RGBA rows, bottom row first
    int width = 0, height = 0, drawCalls = 0;
};

// Draws the running scene now and reads it back.
inline Shot drawShot() {
    engine::Director& director = engine::Director::getInstance();
    director.drawScene();
    Shot shot;
    shot.drawCalls = director.lastDrawCalls();
    director.getRenderer().readPixels(shot.pixels, shot.width, shot.height);
    return shot;
}

// Pixels whose colour differs (alpha aside); shots of other sizes differ everywhere.
inline size_t differingPixels(const Shot& a, const Shot& b) {
    if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
            a.pixels[i + 2] != b.pixels[i + 2])
            ++n;
    return n;
}

// A recorded input script of tests/fixtures/scripts; empty when it does not read.
inline std::vector<engine::ScriptEvent> fixtureScript(const std::string& name) {
    std::ifstream in(std::string(BONBON_TEST_FIXTURES) + "/scripts/" + name);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::ScriptError error;
    auto events = engine::parseInputScript(text, &error);
    return events ? *events : std::vector<engine::ScriptEvent>{};
}

class OffscreenGameTest : public ::testing::Test {
protected:
    explicit OffscreenGameTest(const std::string& dataPrefix) : data_(dataPrefix) {}

    void SetUp() override {
        engine::Director::getInstance().reset();
        useBakedAssetRoot();
        if (!std::ifstream(std::string(BONBON_TEST_ASSETS) + "/res/assests/panelplist.plist"))
            GTEST_SKIP() << "no baked asset root";
        engine::UserSettings::getInstance().open(data_.string());
        engine::UserSettings::getInstance().clear();
        resetGameStatics();
        host::HostBridge::shared().clear();
    }
    void TearDown() override {
        app_.reset();
        game_.reset();
        GameScene::clearBoardStatics();
        engine::Director::getInstance().reset();
        engine::UserSettings::getInstance().clear();
    }
    // Starts the game offscreen on `level` (0: the title) with `input` played by frame
    // number, as recorded with seed 5; false without GL.
    bool start(int level, std::vector<engine::ScriptEvent> input = {}) {
        engine::Random::shared().seed(5);
        game_ = std::make_unique<GameApplication>(level);
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Offscreen;
        options.fast = true;
        options.input = std::move(input);
        app_ = std::make_unique<engine::Application>(*game_, options);
        return app_->start();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) app_->stepFrame();
    }

    LibraryLeaksIgnored ignoreDriverLeaks_;  // Mesa's software driver
    TempDir data_;
    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
};

}  // namespace testsupport
