/*
 * Draws a progress bar into a RenderQueue and inspects the vertices, with no GL context involved.
 * A percentage and a direction decide which part of the picture becomes a quad, and position and
 * texture coordinates must be cut together or the picture would be squeezed.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/ProgressBar.h"

using engine::ProgressBar;
using engine::RenderQueue;

namespace {

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Caches outlive a test, so they are cleared on both sides: no picture from elsewhere
        // stands in for bar.png, and none of this one remains.
        enginetest::clearResourceCaches();
        root.writePng("bar.png", 40, 10);
    }
    void TearDown() override { enginetest::clearResourceCaches(); }
    enginetest::TempAssetRoot root;
};

}  // namespace

TEST_F(ProgressBarTest, DrawsTheLeftPartOfThePicture) {
    auto bar = ProgressBar::create("bar.png");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getContentSize(), engine::Size(40, 10));
    bar->setAnchorPoint(engine::Vec2(0, 0));
    bar->setPosition(100, 0);

    RenderQueue q;
    bar->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_EQ(q.quadCount(), 0u);  // 0 %: nothing

    // Half of 40 units is 20, so the quad runs from x 100 to 120 and u from 0 to 0.5.
    bar->setPercentage(50);
    bar->visit(q, engine::AffineTransform::identity(), true);
    ASSERT_EQ(q.quadCount(), 1u);
    const auto& v = q.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[1].x, 120);
    EXPECT_FLOAT_EQ(v[2].y, 10);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);

    // visit() appends, so without this the vertices read below would be those of the earlier quad.
    q.clear();
    bar->setDirection(ProgressBar::Direction::RightToLeft);
    bar->visit(q, engine::AffineTransform::identity(), true);
    EXPECT_FLOAT_EQ(q.vertices()[0].x, 120);
    EXPECT_FLOAT_EQ(q.vertices()[1].x, 140);
    EXPECT_FLOAT_EQ(q.vertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q.vertices()[1].u, 1);
}

TEST_F(ProgressBarTest, PercentageIsClamped) {
    auto bar = ProgressBar::create("bar.png");
    bar->setPercentage(150);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-3);
    EXPECT_EQ(bar->getPercentage(), 0);
    EXPECT_EQ(ProgressBar::create("missing.png"), nullptr);
    EXPECT_EQ(ProgressBar::createWithSprite(nullptr), nullptr);
}
