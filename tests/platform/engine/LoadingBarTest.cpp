#include "platform/engine/LoadingBar.h"

#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        char tmpl[] = "/tmp/bonbon-bar-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 20, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, (dir_ + "/loading_page_barfill.png").c_str()), 0);
        SDL_FreeSurface(s);
        oldRoot_ = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(dir_);
    }
    void TearDown() override {
        Director::getInstance().reset();
        FileUtils::getInstance().setAssetRoot(oldRoot_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_, oldRoot_;
};

TEST_F(LoadingBarTest, MissingPictureGivesNoBar) { EXPECT_EQ(LoadingBar::create("nope.png"), nullptr); }

TEST_F(LoadingBarTest, PercentIsClampedAndDirectionKept) {
    auto bar = LoadingBar::create("loading_page_barfill.png", 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Left);
    const std::pair<float, float> cases[] = {{0, 0}, {37, 37}, {100, 100}, {150, 100}, {-5, 0}};
    for (auto [in, out] : cases) {
        bar->setPercent(in);
        EXPECT_FLOAT_EQ(bar->getPercent(), out) << in;
    }
    bar->setDirection(LoadingBar::Direction::Right);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    EXPECT_FLOAT_EQ(LoadingBar::create("loading_page_barfill.png", 42)->getPercent(), 42);
}

} // namespace
