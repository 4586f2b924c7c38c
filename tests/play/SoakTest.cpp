// The play-tester bot plays every designed level through the real host screen, with the
// board checked after every settle: records and sprites agree, nothing is left over, no
// run survives, counters stay in range, and play never gets stuck.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Bot.h"

namespace {

constexpr int kLevels = 12;

class SoakTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) / "res/assests/gameplay.plist"))
            GTEST_SKIP() << "baked root lacks the atlases";
    }
};

TEST_P(SoakTest, BotPlaysTheLevelToItsEndOnSoundBoards) {
    playbot::PlaySession session(BONBON_TEST_ASSETS);
    const int level = GetParam();
    // One seed a level, a different one each, keeps a sanitizer build's run short.
    for (uint64_t seed : {static_cast<uint64_t>(10 + level)}) {
        const playbot::RunResult run = playbot::playLevel(level, seed);
        const std::string where = "level " + std::to_string(level) + ", seed " + std::to_string(seed) + ", move " +
                                  std::to_string(run.faultMove + 1) + ": " + run.fault + "\n" + run.board;
        EXPECT_TRUE(run.end == playbot::RunResult::End::Won || run.end == playbot::RunResult::End::Lost)
            << playbot::endName(run.end) << " at " << where;
        EXPECT_GT(run.settles, 0) << where;
        EXPECT_GT(run.movesUsed, 0) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakTest, ::testing::Range(1, kLevels + 1));

}  // namespace
