// Frames drawn again only where quads changed show the picture of frames drawn whole:
// the same run twice from the same seed, once each way, read back at the same frames. A
// level's wiggling hint and the world map's drifting clouds are such frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/OffscreenGame.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/internal/RenderBackend.h"

namespace {

using testsupport::Shot;

class PartialRedrawTest : public testsupport::OffscreenGameTest {
protected:
    PartialRedrawTest() : OffscreenGameTest("bonbon-partial-") {}

    struct Run {
        std::vector<Shot> shots;
        uint64_t inPart = 0;
        bool ran = false;
    };

    // What the screen shows at each of `frames`, with partial redraws on or off; `before`
    // runs ahead of each of those frames.
    using Step = std::function<void(int64_t frame)>;
    Run play(int level, const std::string& script, const std::vector<int64_t>& frames, bool partial,
             const Step& beforeFrame) {
        Run run;
        if (!start(level,
                   script.empty() ? std::vector<engine::ScriptEvent>{} : testsupport::fixtureScript(script)))
            return run;
        engine::Director& director = engine::Director::getInstance();
        director.setPartialRedraws(partial);
        const uint64_t before = director.framesRenderedInPart();
        for (int64_t frame : frames) {
            while (app_->frame() + 1 < frame && app_->stepFrame()) {
            }
            if (beforeFrame) beforeFrame(frame);
            app_->stepFrame();
            Shot shot;
            director.getRenderer().readPixels(shot.pixels, shot.width, shot.height);
            run.shots.push_back(std::move(shot));
        }
        run.inPart = director.framesRenderedInPart() - before;
        run.ran = true;
        return run;
    }

    void compare(int level, const std::string& script, int64_t first, int64_t last, int64_t every,
                 const Step& beforeFrame = {}) {
        std::vector<int64_t> frames;
        for (int64_t f = first; f <= last; f += every) frames.push_back(f);
        const Run whole = play(level, script, frames, false, beforeFrame);
        if (!whole.ran) GTEST_SKIP() << "no GL context";
        TearDown();
        SetUp();
        const Run inPart = play(level, script, frames, true, beforeFrame);
        ASSERT_TRUE(inPart.ran);
        EXPECT_EQ(whole.inPart, 0u);
        EXPECT_GT(inPart.inPart, 10u) << "the frames were drawn whole: nothing is compared";
        ASSERT_EQ(whole.shots.size(), inPart.shots.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_FALSE(whole.shots[i].pixels.empty());
            // A software GL may round a blend one step apart in its own framebuffer; a piece
            // drawn in the wrong place, or left where it was, differs by far more.
            EXPECT_LE(testsupport::largestStep(whole.shots[i], inPart.shots[i]), 2)
                << "at frame " << frames[i];
        }
    }
};

TEST_F(PartialRedrawTest, AWigglingHintLooksTheSameDrawnInPart) {
    // The opening panel goes at about 3.3 s; the hint wiggles 4 s after the first idle check.
    compare(5, "", 500, 760, 7);
}

TEST_F(PartialRedrawTest, DriftingCloudsOnTheWorldMapLookTheSameDrawnInPart) {
    // The map opens at about frame 160; its first burst comes 14 s after.
    compare(0, "worldmap.txt", 1000, 1140, 3);
}

// A piece that jumps far each frame: where it was must be drawn again as well as where it is.
TEST_F(PartialRedrawTest, APieceJumpingAcrossASettledLevelLeavesNothingBehind) {
    std::weak_ptr<engine::Sprite> piece;
    compare(5, "", 420, 470, 1, [&piece](int64_t frame) {
        auto sprite = piece.lock();
        if (!sprite) {
            engine::Scene* scene = engine::Director::getInstance().getRunningScene();
            auto made = engine::Sprite::createWithSpriteFrameName("tile.png");
            if (!scene || !made) return;
            scene->addChild(made, 100);
            piece = made;
            sprite = made;
        }
        sprite->setPosition(engine::Vec2(60 + float(frame % 9) * 45, 300 + float(frame % 4) * 30));
    });
}

}  // namespace
