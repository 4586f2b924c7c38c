// The level screen drawn through GL on the offscreen driver, from the recorded level-1 script:
// merged batches (quads joining earlier calls, additive folded into the normal blend) give
// the very picture of strict draw order in far fewer calls, and the HUD pictures and fonts
// drawn from their atlas copies match their own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/OffscreenGame.h"
#include "app/StateDump.h"
#include "platform/engine/Director.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Label.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ProgressBar.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/internal/BitmapFont.h"
#include "play/GameScene.h"
#include "screens/GameApplication.h"

namespace {

using testsupport::Shot;

int largestStep(const Shot& a, const Shot& b) {
    if (a.pixels.size() != b.pixels.size()) return 255;
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3) most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return most;
}

class LevelScreenDrawTest : public testsupport::OffscreenGameTest {
protected:
    LevelScreenDrawTest() : OffscreenGameTest("bonbon-leveldraw-") {}
    // Starts the game offscreen on the script as it was recorded; false without GL.
    bool start(const std::string& name) {
        return OffscreenGameTest::start(0, testsupport::fixtureScript(name));
    }
    void stepTo(int64_t frame) {
        while (app_->frame() < frame && app_->stepFrame()) {
        }
    }
};

TEST_F(LevelScreenDrawTest, MergedBatchesDrawTheSamePictureInFewerCalls) {
    if (!start("fail-level1.txt")) GTEST_SKIP() << "no GL context";
    struct Case {
        const char* what;
        int64_t frame;
        int mostCalls;
    };
    // Frames of the fail script: sparks of a cascade over the board, then the board at rest.
    for (const Case& c : {Case{"cascade", 450, 16}, Case{"at rest", 490, 10}}) {
        stepTo(c.frame);
        ASSERT_EQ(StateDump::screenName(StateDump::runningScreen()), "Controller") << c.what;
        engine::Director::getInstance().setBatchMerging(false);
        const Shot strict = testsupport::drawShot();
        engine::Director::getInstance().setBatchMerging(true);
        const Shot merged = testsupport::drawShot();
        ASSERT_FALSE(strict.pixels.empty());
        EXPECT_EQ(testsupport::differingPixels(strict, merged), 0u) << c.what;
        EXPECT_LE(merged.drawCalls, c.mostCalls) << c.what;
        EXPECT_LT(merged.drawCalls, strict.drawCalls) << c.what;
    }
}

// The HUD's score bar, a label of each HUD font and a sparkle, once from the atlases and once
// from their own files.
TEST_F(LevelScreenDrawTest, HudPicturesFromTheAtlasMatchTheirOwnFiles) {
    if (!start("fail-level1.txt")) GTEST_SKIP() << "no GL context";
    auto build = [] {
        auto scene = engine::Scene::create();
        auto base = engine::Sprite::create("res/bar_base.png");
        auto bar = engine::ProgressBar::create("res/bar.png");
        auto score = engine::Label::createWithBMFont("res/assests/fnt_score.fnt", "1234567890");
        auto count = engine::Label::createWithBMFont("res/assests/map_num2.fnt", "42");
        auto sweep = engine::Sprite::create("res/sprite/3.png");
        if (!base || !bar || !score || !count || !sweep) return scene;
        base->setPosition(240, 700);
        bar->setPosition(240, 650);
        bar->setScale(1.3f);
        bar->setPercentage(60);
        score->setPosition(200, 500);
        score->setScale(0.6f);
        count->setPosition(360, 400);
        count->setScale(0.3f);
        sweep->setPosition(240, 300);
        sweep->setRotation(20);
        for (const auto& node : std::vector<std::shared_ptr<engine::Node>>{base, bar, score, count, sweep})
            scene->addChild(node);
        return scene;
    };
    engine::Director& director = engine::Director::getInstance();
    stepTo(5);  // the loading screen has preloaded the atlases
    ASSERT_NE(engine::SpriteFrameCache::getInstance().getImageFrame("res/bar_base.png"), nullptr);
    director.replaceScene(build());
    app_->stepFrame();
    const Shot fromAtlas = testsupport::drawShot();
    EXPECT_EQ(fromAtlas.drawCalls, 3);  // the bar and score from panelplist, the count from worlds, the sweep

    engine::SpriteFrameCache::getInstance().removeAll();
    engine::BitmapFont::purgeCache();
    director.replaceScene(build());
    app_->stepFrame();
    const Shot fromFiles = testsupport::drawShot();
    EXPECT_EQ(fromFiles.drawCalls, 5);
    // Scaled glyphs sample between texels, at coordinates rounded in a larger texture: a
    // few pixels may come out one step apart, none more.
    EXPECT_LE(largestStep(fromAtlas, fromFiles), 1);
    EXPECT_LE(testsupport::differingPixels(fromAtlas, fromFiles), 40u);
}

}  // namespace
