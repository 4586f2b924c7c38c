// The play-tester bot plays every shipped level once through the real host screen, in the
// test process, with the board checked after every settle: records and sprites agree, every
// piece rests on its cell, nothing is left over, no run survives, counters stay in range, and
// play never gets stuck. The wide soak, many games a level in parallel workers, is the
// playtest_soak test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Bot.h"
#include "LevelFiles.h"

namespace {

class SoakTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) /
                                     "res/assests/gameplay.plist"))
            GTEST_SKIP() << "baked root lacks the atlases";
    }
};

TEST_P(SoakTest, BotPlaysTheLevelToItsEndOnSoundBoards) {
    playbot::PlaySession session(BONBON_TEST_ASSETS);
    const int level = GetParam();
    // One seed a level, a different one each, keeps a sanitizer build's run short.
    const uint64_t seed = static_cast<uint64_t>(10 + level);
    const playbot::RunResult run = playbot::playLevel(level, seed);
    const std::string where = "level " + std::to_string(level) + ", seed " + std::to_string(seed) +
                              ", move " + std::to_string(run.faultMove + 1) + ": " + run.fault + "\n" +
                              run.board;
    EXPECT_FALSE(playbot::isBroken(run.end)) << playbot::endName(run.end) << " at " << where;
    EXPECT_GT(run.settles, 0) << where;
    EXPECT_GT(run.movesUsed, 0) << where;
}

// The card of a new obstacle swallows the first touch. On these boards the opening holds one
// move only: a bot that took the swallowed swipe for a refusal had nothing left to try.
TEST(SoakCardTest, TheCardIsPutAwayBeforeTheFirstSwipe) {
    if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) / "res/assests/gameplay.plist"))
        GTEST_SKIP() << "baked root lacks the atlases";
    playbot::PlaySession session(BONBON_TEST_ASSETS);
    for (int level : {8, 9}) {
        const playbot::RunResult run = playbot::playLevel(level, 989);
        EXPECT_FALSE(playbot::isBroken(run.end)) << "level " << level << ": " << run.fault << "\n"
                                                 << run.board;
        EXPECT_EQ(run.refused, 0) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakTest, ::testing::ValuesIn(playbot::shippedLevels(BONBON_TEST_ASSETS)));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SoakTest);

}  // namespace
