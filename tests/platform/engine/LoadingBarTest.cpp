/*
 * Tests creating a loading bar from an image file, and its percent and direction settings. The
 * fixture writes a 200 x 20 picture into a temporary directory and makes that the asset root, so
 * the bar finds it by its bare name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/PngFile.h"
#include "../../support/TempDir.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/LoadingBar.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        ASSERT_TRUE(testsupport::writeSolidPng(dir_ + "/loading_page_barfill.png", 200, 20, 0));
        // The asset root belongs to a shared FileUtils, so it is saved here and put back in
        // TearDown for later tests.
        oldRoot_ = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(dir_);
    }
    void TearDown() override {
        Director::getInstance().reset();
        FileUtils::getInstance().setAssetRoot(oldRoot_);
    }
    testsupport::TempDir tmp_{"bonbon-bar-"};
    // Must stay declared after tmp_, since members are initialised in order and dir_ reads it.
    std::string dir_ = tmp_.string(), oldRoot_;
};

TEST_F(LoadingBarTest, MissingPictureGivesNoBar) { EXPECT_EQ(LoadingBar::create("nope.png"), nullptr); }

TEST_F(LoadingBarTest, PercentIsClampedAndDirectionKept) {
    auto bar = LoadingBar::create("loading_page_barfill.png", 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Left);
    // Pairs of value set and value read back: 150 comes back as 100 and -5 as 0.
    const std::pair<float, float> cases[] = {{0, 0}, {37, 37}, {100, 100}, {150, 100}, {-5, 0}};
    for (auto [in, out] : cases) {
        bar->setPercent(in);
        EXPECT_FLOAT_EQ(bar->getPercent(), out) << in;
    }
    bar->setDirection(LoadingBar::Direction::Right);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    EXPECT_FLOAT_EQ(LoadingBar::create("loading_page_barfill.png", 42)->getPercent(), 42);
}

}  // namespace
