// A level whose board has settled and whose hint has not yet started is a still screen:
// its frames run the settle loop and count, and none of them is drawn again.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "app/StateDump.h"
#include "platform/engine/Director.h"

using namespace screenstest;

namespace {

class StillLevelTest : public AppFixture {};

TEST_F(StillLevelTest, ASettledLevelDrawsNothingWhileItsFramesCount) {
    launch(5);
    ASSERT_TRUE(reach("Controller"));
    engine::Director& director = engine::Director::getInstance();
    // The opening panel slides away; then nothing moves until the hint, seconds later.
    while (app_->frame() < 250) app_->stepFrame();
    const uint64_t rendered = director.framesRendered();
    const int calls = director.lastDrawCalls();
    const std::string before = StateDump::build(app_->frame());
    for (int i = 0; i < 180; ++i) app_->stepFrame();
    EXPECT_EQ(director.framesRendered(), rendered);
    EXPECT_EQ(app_->frame(), 430);
    EXPECT_EQ(director.getTotalFrames(), 430u);
    // The dump still tells the draw calls of the frame on screen.
    EXPECT_GT(calls, 0);
    EXPECT_EQ(director.lastDrawCalls(), calls);
    director.drawScene();
    EXPECT_EQ(director.lastDrawCalls(), calls);
    EXPECT_NE(StateDump::build(app_->frame()).find("\"drawCalls\":" + std::to_string(calls)),
              std::string::npos);
    EXPECT_NE(before, StateDump::build(app_->frame())) << "the frame number moves on";
}

}  // namespace
