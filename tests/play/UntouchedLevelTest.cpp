// A level opened and left alone is never lost: however its cells are covered, no shuffle,
// hint or timer ends it while the player has not moved.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Bot.h"
#include "LevelDriver.h"
#include "LevelFiles.h"
#include "board/LevelReadFromJson.h"
#include "play/GameScene.h"

namespace {

constexpr int kUntouchedFrames = 1500;  // 25 s of game time

// Reads the move count straight from the level's JSON, apart from the game's own reader, so the
// test compares against the file. A missing file, broken JSON or a move that is no integer gives
// -1, which the test's check for more than 0 then stops.
int movesOfFile(int level) {
    std::ifstream in(std::filesystem::path(BONBON_TEST_ASSETS) / "res/Level" /
                     (std::to_string(level) + ".json"));
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    return doc.IsObject() && doc.HasMember("move") && doc["move"].IsInt() ? doc["move"].GetInt() : -1;
}

class UntouchedLevelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) /
                                     "res/assests/gameplay.plist"))
            GTEST_SKIP() << "baked root lacks the atlases";
    }
};

// Each level runs with seed 1, shared by all, and with one of its own: level 7 also gets 1007.
// Every seed has a new driver, so nothing carries over.
TEST_P(UntouchedLevelTest, IsStillRunningWithAllItsMovesAfterTwentyFiveSeconds) {
    playbot::PlaySession session(BONBON_TEST_ASSETS);
    const int level = GetParam();
    const int moves = movesOfFile(level);
    ASSERT_GT(moves, 0);
    for (uint64_t seed : {uint64_t{1}, static_cast<uint64_t>(1000 + level)}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        playbot::LevelDriver driver;
        ASSERT_TRUE(driver.open(level, seed));
        // A step that returns false ends the wait early; the checks below still run on the state
        // reached.
        while (driver.frames() < kUntouchedFrames)
            if (!driver.step()) break;
        const GameScene* scene = playbot::LevelDriver::scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->levelRunning);
        EXPECT_FALSE(scene->failDecided);
        EXPECT_FALSE(scene->winDecided);
        EXPECT_EQ(playbot::LevelDriver::panel(), 0);
        EXPECT_EQ(LevelReadFromJson::moves, moves);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, UntouchedLevelTest,
                         ::testing::ValuesIn(playbot::shippedLevels(BONBON_TEST_ASSETS)));
// With no levels found the suite has no instances, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UntouchedLevelTest);

}  // namespace
