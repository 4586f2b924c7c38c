// The play-tester's personas: what each chooses, how long the thinker looks, and how every
// one of them meets the video offer in the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BoardSnapshot.h"
#include "Bot.h"
#include "MovePicker.h"
#include "Persona.h"

namespace {

using playbot::BoardSnapshot;
using playbot::Policy;
using playbot::RunResult;

// Rows top first, as drawn; digits are colours, "R"/"C" row and column specials of colour 1,
// "B" a colour bomb, "." no cell.
BoardSnapshot board(const std::vector<std::string>& rows) {
    BoardSnapshot b;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(rows.size() - 1 - i);
        for (int column = 0; column < 8; ++column) {
            playbot::CellCopy& cell = b.at(row, column);
            const char c = rows[i][static_cast<size_t>(column)];
            cell.tileType = c == '.' ? 0 : 1;
            if (c >= '1' && c <= '5') cell.candyType = c - '0';
            if (c == 'R' || c == 'C') cell.candyType = 1, cell.specialType = c == 'R' ? 1 : 2;
            if (c == 'B') cell.candyType = 12, cell.specialType = 4;
        }
    }
    return b;
}

// Whether exchanging the two cells of `m` lines up three of a colour through one of them,
// read off the drawing, not the picker.
bool makesRun(BoardSnapshot b, const playbot::Move& m) {
    std::swap(b.at(m.row, m.column), b.at(m.row + m.rowStep, m.column + m.columnStep));
    auto colour = [&](int r, int c) {
        if (r < 0 || r > 7 || c < 0 || c > 7) return 0;
        const int t = b.at(r, c).candyType;
        return t >= 1 && t <= 5 ? t : 0;
    };
    for (auto [r, c] : {std::pair{m.row, m.column}, {m.row + m.rowStep, m.column + m.columnStep}}) {
        const int k = colour(r, c);
        if (!k) continue;
        for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}}) {
            int n = 1;
            for (int s = 1; colour(r + s * dr, c + s * dc) == k; ++s) ++n;
            for (int s = 1; colour(r - s * dr, c - s * dc) == k; ++s) ++n;
            if (n >= 3) return true;
        }
    }
    return false;
}

TEST(PlaytestPersonaTest, RandomTakesEveryRunMakingExchangeAndNothingElse) {
    // Two specials side by side (a combination), a colour bomb, and a few plain moves.
    const BoardSnapshot b = board(
        {"11314234", "34123412", "12341234", "34123412", "12341234", "34RC3412", "B2341234", "34122412"});
    const auto moves = playbot::rankMoves(b, {});
    int runMoves = 0, combinations = 0;
    for (const auto& m : moves) (m.combination ? combinations : runMoves) += 1;
    ASSERT_GT(combinations, 0) << "the board offers combinations";
    ASSERT_GT(runMoves, 1);

    auto random = playbot::makeRandom();
    std::mt19937_64 rng(3);
    std::set<std::pair<int, int>> taken;  // slot and direction
    for (int i = 0; i < 400; ++i) {
        const playbot::Move m = random->pick(moves, rng);
        EXPECT_TRUE(makesRun(b, m)) << "(" << m.row << ", " << m.column << ") by (" << m.rowStep << ", "
                                    << m.columnStep << ")";
        EXPECT_FALSE(m.combination);
        taken.insert({m.row * 8 + m.column, m.rowStep * 2 + m.columnStep});
    }
    EXPECT_EQ(static_cast<int>(taken.size()), runMoves) << "each run-making exchange is taken some time";

    // Nothing makes a run: what is left, two colour bombs and their neighbours, is tried.
    const BoardSnapshot only = board(
        {"12341234", "34123412", "12341234", "34123412", "12341234", "34BB3412", "12341234", "34123412"});
    const auto left = playbot::rankMoves(only, {});
    ASSERT_FALSE(left.empty());
    for (const auto& m : left) ASSERT_TRUE(m.combination) << "no plain move on this board";
    EXPECT_TRUE(random->pick(left, rng).combination);
}

TEST(PlaytestPersonaTest, OnlyTheThinkerLooksAndForOneToSixSeconds) {
    std::mt19937_64 rng(11);
    int fewest = 1 << 30, most = 0;
    auto thinker = playbot::makeThinker();
    for (int i = 0; i < 5000; ++i) {
        const int frames = thinker->thinkingFrames(rng);
        fewest = std::min(fewest, frames);
        most = std::max(most, frames);
    }
    EXPECT_GE(fewest, 60);
    EXPECT_LT(fewest, 70);
    EXPECT_LE(most, 360);
    EXPECT_GT(most, 350);
    for (Policy p : {Policy::Greedy, Policy::Casual, Policy::Random})
        EXPECT_EQ(playbot::makePersona(p)->thinkingFrames(rng), 0) << playbot::policyName(p);
    EXPECT_TRUE(playbot::makePersona(Policy::Casual)->swipesEagerly());
    EXPECT_FALSE(playbot::makePersona(Policy::Thinker)->swipesEagerly());

    // Each persona draws from a stream of its own.
    std::set<uint64_t> salts;
    for (Policy p : playbot::kAllPolicies) salts.insert(playbot::makePersona(p)->streamSalt());
    EXPECT_EQ(salts.size(), static_cast<size_t>(playbot::kPolicyCount));
}

class PlaytestPersonaGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(BONBON_TEST_ASSETS) /
                                     "res/assests/gameplay.plist"))
            GTEST_SKIP() << "baked root lacks the atlases";
        session_ = std::make_unique<playbot::PlaySession>(BONBON_TEST_ASSETS);
    }
    static RunResult play(int level, uint64_t seed, Policy policy, bool rescue = true) {
        playbot::BotOptions options;
        options.policy = policy;
        options.rescue = rescue;
        return playbot::playLevel(level, seed, options);
    }
    std::unique_ptr<playbot::PlaySession> session_;
};

// The game's hint comes after some 5 s without a move: only a player who lets that much game
// time pass sees one.
TEST_F(PlaytestPersonaGameTest, TheThinkerLetsTheGamesClockRunBeforeEachMove) {
    const RunResult casual = play(12, 4, Policy::Casual);
    const RunResult thinker = play(12, 4, Policy::Thinker);
    ASSERT_FALSE(playbot::isBroken(thinker.end)) << thinker.fault;
    ASSERT_GT(thinker.movesUsed, 5);
    EXPECT_EQ(casual.hintsSeen, 0);
    EXPECT_GT(thinker.hintsSeen, 0);
    const double casualPerMove = static_cast<double>(casual.frames) / casual.movesUsed;
    const double thinkerPerMove = static_cast<double>(thinker.frames) / thinker.movesUsed;
    EXPECT_GT(thinkerPerMove, casualPerMove + 60) << "at least a second more a move";
    EXPECT_GE(thinker.frames, thinker.thinkingFrames);
    // The same game again: the thinker's waits come from its own stream.
    const RunResult again = play(12, 4, Policy::Thinker);
    EXPECT_EQ(again.frames, thinker.frames);
    EXPECT_EQ(again.score, thinker.score);
}

// Out of moves, the offer comes once a level; taken, it gives five moves, closed, the level is
// lost with the moves it had. The random player loses level 40 nearly always.
TEST_F(PlaytestPersonaGameTest, TheRescueIsTakenOnceWhereOfferedOrClosed) {
    int offered = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed)
        for (bool rescue : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (rescue ? " with" : " without") + " the rescue");
            const RunResult r = play(40, seed, Policy::Random, rescue);
            ASSERT_FALSE(playbot::isBroken(r.end)) << r.fault;
            EXPECT_LE(r.offers, 1);
            offered += r.offers;
            if (r.offers == 0) continue;
            if (rescue) {
                EXPECT_EQ(r.rescues, 1);
                if (r.end == RunResult::End::Lost)
                    EXPECT_EQ(r.movesUsed, r.movesGiven + 5);
                else
                    EXPECT_LE(r.movesUsed, r.movesGiven + 5);
            } else {
                EXPECT_EQ(r.rescues, 0);
                EXPECT_EQ(r.end, RunResult::End::Lost);
                EXPECT_EQ(r.movesUsed, r.movesGiven);
            }
        }
    EXPECT_GE(offered, 4) << "the random player runs out of moves on level 40";
}

}  // namespace
