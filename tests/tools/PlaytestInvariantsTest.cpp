// The board checks the play-tester runs on every settled board: a sound board passes, and
// a piece drawn off its cell, or believing it stands elsewhere, is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BoardInvariants.h"
#include "Bot.h"
#include "LevelDriver.h"
#include "board/Candy.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const std::string& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

class PlaytestInvariantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) /
                                     "res/assests/gameplay.plist"))
            GTEST_SKIP() << "baked root lacks the atlases";
        session_ = std::make_unique<playbot::PlaySession>(BONBON_TEST_ASSETS);
        driver_ = std::make_unique<playbot::LevelDriver>();
        ASSERT_TRUE(driver_->open(5, 3));
        // Past the opening panel, to a board at rest with input on.
        int calm = 0;
        for (int frame = 0; frame < 60 * 20 && calm < 5; ++frame) {
            ASSERT_TRUE(driver_->step());
            calm = playbot::LevelDriver::unsettledReason().empty() ? calm + 1 : 0;
        }
        ASSERT_EQ(calm, 5) << playbot::LevelDriver::unsettledReason();
    }

    void TearDown() override {
        driver_.reset();
        session_.reset();
    }

    static MySprite* spriteAt(int row, int column) {
        Candy* piece = GameScene::candy_List[static_cast<size_t>(row * 8 + column)].get();
        return piece ? piece->sprite : nullptr;
    }

    std::unique_ptr<playbot::PlaySession> session_;
    std::unique_ptr<playbot::LevelDriver> driver_;
};

TEST_F(PlaytestInvariantsTest, SettledBoardPasses) {
    const auto faults = playbot::checkSettledBoard();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(PlaytestInvariantsTest, SpriteOffItsCellIsNamed) {
    struct Case {
        float dx, dy;
        bool fault;
    };
    MySprite* sprite = spriteAt(3, 4);
    ASSERT_NE(sprite, nullptr);
    const engine::Vec2 home = sprite->getPosition();
    // A whole cell to the left, as a swipe on a falling piece left it; a few units up; and
    // a rounding crumb, which is no fault.
    for (const Case& c : {Case{-55, 0, true}, Case{0, 3, true}, Case{0.2f, -0.2f, false}}) {
        sprite->setPosition(home + engine::Vec2(c.dx, c.dy));
        const auto faults = playbot::checkSettledBoard();
        EXPECT_EQ(mentions(faults, "the sprite of slot (3, 4) rests at"), c.fault) << c.dx << ", " << c.dy;
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << faults.front();
        }
    }
    sprite->setPosition(home);
    EXPECT_TRUE(playbot::checkSettledBoard().empty());
}

TEST_F(PlaytestInvariantsTest, SpriteThatBelievesItStandsElsewhereIsNamed) {
    MySprite* sprite = spriteAt(2, 2);
    ASSERT_NE(sprite, nullptr);
    sprite->gridColumn = 3;
    EXPECT_TRUE(
        mentions(playbot::checkSettledBoard(), "the sprite of slot (2, 2) believes it stands in (2, 3)"));
    sprite->gridColumn = 2;
}

}  // namespace
