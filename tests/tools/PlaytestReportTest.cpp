// The play-tester's own pieces: results sent between processes, the figures it reports, the
// curve rules, the level list and the casual player's choices.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../support/LibraryLeaksIgnored.h"
#include "../support/TempDir.h"
#include "CurveCheck.h"
#include "LevelFiles.h"
#include "Policy.h"
#include "PlayReport.h"
#include "ReportPlot.h"
#include "RunCodec.h"

namespace {

using playbot::LevelSummary;
using playbot::Policy;
using playbot::RunResult;

// Builds a result with fixed figures that later expectations rely on: score 1500 over goal 1000 is
// the scoreToGoal of 1.5, and the 4 moves left feed the average in the summary test.
RunResult run(int level, RunResult::End end, int stars = 0, Policy policy = Policy::Greedy) {
    RunResult r;
    r.level = level;
    r.end = end;
    r.stars = stars;
    r.policy = policy;
    r.goal = 1000;
    r.score = 1500;
    r.movesLeft = 4;
    return r;
}

// Fills the fields with values that a careless text format would damage, sends them through
// encodeRun and decodeRun, and compares field by field.
TEST(PlaytestCodecTest, RunSurvivesTheTripWithAnyTextInItsFault) {
    RunResult r = run(17, RunResult::End::Fault, 2, Policy::Casual);
    // The largest unsigned 64-bit value: passing the seed through a signed integer or a double
    // would change it.
    r.seed = 18446744073709551615ull;
    r.frames = 1234567;
    r.movesUsed = -1;
    r.eagerSwipes = 3;
    r.scoreAtEnd = 980;
    // Holds quotes, a backslash followed by the letter n, and then a real newline, so the encoding
    // has to tell an escaped newline from those two plain characters.
    r.fault = "cell (7, 6): a \"run\"\\n\nsecond line 12:34";
    r.board = " 7 |5   --  \n 6 |..\\_ \n";
    const std::string line = playbot::encodeRun(42, r);
    // find returns the first newline, so finding it at the last position proves that none of the
    // newlines inside the fault or the board reached the line unescaped.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one run a line";
    // decodeRun gets the line without its closing newline, as a reader that splits on newlines
    // would hand it over.
    const auto back = playbot::decodeRun(line.substr(0, line.size() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, 42u);
    const RunResult& b = back->second;
    EXPECT_EQ(b.level, 17);
    EXPECT_EQ(b.seed, r.seed);
    EXPECT_EQ(b.policy, Policy::Casual);
    EXPECT_EQ(b.end, RunResult::End::Fault);
    EXPECT_EQ(b.stars, 2);
    EXPECT_EQ(b.frames, 1234567);
    EXPECT_EQ(b.movesUsed, -1);
    EXPECT_EQ(b.eagerSwipes, 3);
    EXPECT_EQ(b.scoreAtEnd, 980);
    EXPECT_EQ(b.fault, r.fault);
    EXPECT_EQ(b.board, r.board);
}

TEST(PlaytestCodecTest, BrokenLinesAreRefused) {
    const std::string good = playbot::encodeRun(1, run(3, RunResult::End::Won));
    const std::string body = good.substr(0, good.size() - 1);
    // In order: an empty line, the word alone, a line cut two characters short, one field too
    // many, the first three characters replaced, and a lone backslash at the end with nothing left
    // to escape.
    for (const std::string& bad : {std::string(), std::string("run"), body.substr(0, body.size() - 2), body + " 7",
                                   std::string("xyz") + body.substr(3), body + "\\"})
        EXPECT_FALSE(playbot::decodeRun(bad)) << bad;
}

TEST(PlaytestReportTest, WilsonIntervalMatchesKnownValues) {
    struct Case {
        int wins, n;
        double low, high;
    };
    // The extremes matter most: 0 of 10 still allows a rate up to 0.2775, and 10 of 10 goes down
    // only to 0.7225. With no runs at all the interval is the whole range from 0 to 1, so n = 0
    // must not end in a division by zero.
    for (const Case& c : {Case{0, 10, 0.0, 0.2775}, Case{10, 10, 0.7225, 1.0}, Case{5, 10, 0.2366, 0.7634},
                          Case{950, 1000, 0.9346, 0.9621}, Case{0, 0, 0.0, 1.0}}) {
        // Both start outside the range 0 to 1, so a bound that wilson leaves unwritten fails the
        // check.
        double low = -1, high = -1;
        playbot::wilson(c.wins, c.n, &low, &high);
        EXPECT_NEAR(low, c.low, 1e-3) << c.wins << "/" << c.n;
        EXPECT_NEAR(high, c.high, 1e-3) << c.wins << "/" << c.n;
    }
}

TEST(PlaytestReportTest, SummaryKeepsPoliciesApartAndCountsStarsOverWins) {
    // Level 1 comes last in the input but is expected first in the result, and within level 2 the
    // greedy summary is expected before the casual one. The single casual win must not leak into
    // the greedy figures.
    std::vector<RunResult> runs = {run(2, RunResult::End::Won, 3),          run(2, RunResult::End::Won, 1),
                                   run(2, RunResult::End::Lost),            run(2, RunResult::End::FrameCap),
                                   run(2, RunResult::End::Won, 3, Policy::Casual), run(1, RunResult::End::Stuck)};
    // Tells an average over wins from one over all runs: the two greedy wins give (4 + 0) / 2 =
    // 2.0, while all four greedy runs would give 3.0.
    runs[1].movesLeft = 0;
    const auto levels = playbot::summarise(runs);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 1);
    // A stuck run counts as broken but not as capped.
    EXPECT_EQ(levels[0].broken, 1);
    EXPECT_EQ(levels[0].capped, 0);
    const LevelSummary& greedy = levels[1];
    EXPECT_EQ(greedy.level, 2);
    EXPECT_EQ(greedy.policy, Policy::Greedy);
    EXPECT_EQ(greedy.runs, 4);
    EXPECT_EQ(greedy.wins, 2);
    // The run that hit the frame cap counts here and in capped as well; the lost run counts in
    // neither.
    EXPECT_EQ(greedy.broken, 1);
    EXPECT_EQ(greedy.capped, 1);
    EXPECT_DOUBLE_EQ(greedy.winRate, 0.5);
    EXPECT_DOUBLE_EQ(greedy.movesLeft, 2.0);
    EXPECT_EQ(greedy.fewestLeft, 0);
    // Index 0 is the share of 1-star wins. Shares are taken over the 2 wins and not the 4 runs, so
    // one win each on 1 and 3 stars gives 0.5, 0.0 and 0.5.
    EXPECT_DOUBLE_EQ(greedy.starShare[0], 0.5);
    EXPECT_DOUBLE_EQ(greedy.starShare[1], 0.0);
    EXPECT_DOUBLE_EQ(greedy.starShare[2], 0.5);
    EXPECT_DOUBLE_EQ(greedy.scoreToGoal, 1.5);
    EXPECT_EQ(levels[2].policy, Policy::Casual);
    EXPECT_EQ(levels[2].runs, 1);
}

// A casual summary of `level` won `win` of the time with `threeStars` of its wins on 3 stars.
LevelSummary level(int number, double win, double threeStars = 0.3) {
    LevelSummary s;
    s.level = number;
    s.policy = Policy::Casual;
    s.runs = 1000;
    // Adding 0.5 before the cast rounds to the nearest count, so a product that lands a hair under
    // 970 still gives 970 wins.
    s.wins = static_cast<int>(win * 1000 + 0.5);
    s.winRate = win;
    s.starShare[2] = threeStars;
    return s;
}

// Matches any part of a fault, so a case may quote just the start of a long message.
bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const std::string& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

TEST(PlaytestCurveTest, EachRuleNamesTheLevelsThatBreakIt) {
    struct Case {
        const char* what;
        std::vector<LevelSummary> levels;
        std::string fault;  // empty: every rule holds
    };
    // A rise here is one in difficulty, so the win rate falls: 0.8, 0.6, 0.4 drops twice around
    // level 21. In the sound opening the rate climbs to 0.8 at level 10 between two drops, which
    // is the relief the rule asks for. Level 48 closes world 0 and level 49 opens world 1. The
    // lists skip levels, so checkCurve has to cope with gaps.
    const std::vector<Case> cases = {
        {"a sound opening", {level(1, 0.99), level(2, 0.97), level(9, 0.6), level(10, 0.8), level(11, 0.5)}, ""},
        {"a gentle level too hard", {level(3, 0.9)}, "level 3: won 90.0 %, below 95.0 %"},
        {"an unfair level", {level(20, 0.1)}, "level 20: won 10.0 %, below 15.0 % (unfair)"},
        {"always won after 8", {level(9, 1.0)}, "level 9: won every time"},
        {"always won early is fine", {level(8, 1.0)}, ""},
        {"two rises in a row", {level(20, 0.8), level(21, 0.6), level(22, 0.4)}, "no relief after level 21"},
        {"three stars too often", {level(30, 0.5, 0.9)}, "level 30: 3 stars in 90.0 % of the wins"},
        {"three stars too rarely", {level(30, 0.5, 0.05)}, "level 30: 3 stars in 5.0 %"},
        {"a world ends easy", {level(1, 0.99, 0.3), level(48, 0.99, 0.3)}, "world 0 ends (level 48"},
        {"a world opens hard", {level(48, 0.3), level(49, 0.2)}, "world 1 opens (level 49"},
        {"no relief across a world's border is asked", {level(47, 0.5), level(48, 0.4), level(49, 0.6)}, ""},
    };
    for (const Case& c : cases) {
        const auto faults = playbot::checkCurve(c.levels, Policy::Casual);
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults.front());
        } else {
            // One matching fault is enough, even if the case breaks other rules too. The message
            // tests for an empty list first because front() on an empty vector is undefined.
            EXPECT_TRUE(mentions(faults, c.fault)) << c.what << ": " << (faults.empty() ? "nothing" : faults.front());
        }
        // The other policy's figures are not the casual curve.
        EXPECT_TRUE(playbot::checkCurve(c.levels, Policy::Greedy).empty()) << c.what;
    }
}

TEST(PlaytestReportTest, ReportHasAWorldRowPerWorldAndPolicyAndItsPlotIsAPng) {
    std::vector<LevelSummary> levels;
    // 192 levels make four worlds of 48, numbered 0 to 3 in the report.
    for (int n = 1; n <= 192; ++n)
        for (Policy p : {Policy::Greedy, Policy::Casual}) {
            // The rate slides from 0.899 at level 1 to 0.708 at level 192, except for 0.2 at level
            // 60. That makes level 60 the hardest of world 1, which the row text "60 (20.0)" looks
            // for.
            LevelSummary s = level(n, n == 60 ? 0.2 : 0.9 - 0.001 * n);
            s.policy = p;
            levels.push_back(s);
        }
    const std::string report = playbot::reportMarkdown(levels, {}, {"level 60: won 20.0 %"}, "levels.png");
    // The 48000 is 48 levels times the 1000 runs that level() puts in each summary.
    for (const char* row : {"| 0 | greedy | 48 |", "| 3 | casual | 48 |", "| 1 | casual | 48 | 48000 | 0 | ",
                            "| 60 (20.0) |", "- level 60: won 20.0 %", "![Win rate and 3-star share against level](levels.png)",
                            "| 192 | casual |"})
        EXPECT_NE(report.find(row), std::string::npos) << row;

    testsupport::TempDir dir;
    const std::string png = (dir.path() / "levels.png").string();
    std::string error;
    // Cairo draws the labels through fontconfig, whose caches live until the process ends.
    const testsupport::LibraryLeaksIgnored fontconfigCaches;
    ASSERT_TRUE(playbot::drawPlot(levels, png, &error)) << error;
    std::ifstream file(png, std::ios::binary);
    // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1
    // below. The zeroed buffer makes a file that is too short fail the comparison.
    char magic[8] = {};
    file.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // A path in a folder that does not exist must be reported through the return value and the
    // error text.
    EXPECT_FALSE(playbot::drawPlot(levels, (dir.path() / "no/such/dir/x.png").string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlaytestLevelFilesTest, OnlyNumberedLevelFilesCountInNumberOrder) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root.path() / "res/Level");
    // Just the first three names count: "01" has a leading zero, "x" is no number, and the last
    // two do not end in .json. Sorted as text, 100 would come before 12 and 2.
    for (const char* name : {"12.json", "2.json", "100.json", "01.json", "x.json", "3.txt", "4.json.bak"})
        std::ofstream(root.path() / "res/Level" / name) << "{}";
    EXPECT_EQ(playbot::shippedLevels(root.string()), (std::vector<int>{2, 12, 100}));
    // A missing folder gives an empty list and no exception.
    EXPECT_TRUE(playbot::shippedLevels((root.path() / "nowhere").string()).empty());
}

// Each move's row is its position in the list, so the tests can tell from row alone which value
// was picked.
std::vector<playbot::Move> ranked(std::vector<int> values) {
    std::vector<playbot::Move> moves;
    for (size_t i = 0; i < values.size(); ++i) moves.push_back({static_cast<int>(i), 0, 0, 1, values[i]});
    return moves;
}

TEST(PlaytestPolicyTest, GreedyTakesOnlyBestMovesCasualPrefersButSometimesMissesThem) {
    const auto moves = ranked({300, 300, 60, 40, 30, 20});
    std::mt19937_64 rng(5);
    std::map<int, int> greedy, casual;
    // Both policies draw from one generator with a fixed seed. The two tied best moves should get
    // about 2000 greedy picks each, so the limit of 1000 leaves wide room.
    for (int i = 0; i < 4000; ++i) {
        ++greedy[playbot::pickMove(moves, Policy::Greedy, rng).row];
        ++casual[playbot::pickMove(moves, Policy::Casual, rng).row];
    }
    // The size has to be checked before greedy[0] and greedy[1] are read, because operator[] on a
    // map inserts a missing key.
    EXPECT_EQ(greedy.size(), 2u) << "greedy picks among the tied best only";
    EXPECT_GT(greedy[0], 1000);
    EXPECT_GT(greedy[1], 1000);
    // Rows 0 and 1 tie at 300, so both count as best; their share must lie between 2000 and 3800
    // of the 4000 picks.
    const int best = casual[0] + casual[1];
    EXPECT_GT(best, 4000 / 2) << "the best moves are preferred";
    EXPECT_LT(best, 4000 * 95 / 100) << "and sometimes missed";
    EXPECT_GT(casual[5], 0) << "every move may be taken";
    EXPECT_GT(casual[2], casual[5]) << "better moves more often";

    // The same stream gives the same choices.
    std::mt19937_64 a(9), b(9);
    // The two generators advance side by side, so a pick that depended on anything besides the
    // moves and its generator could show up as a difference.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(playbot::pickMove(moves, Policy::Casual, a).row, playbot::pickMove(moves, Policy::Casual, b).row);
    // With a single move to choose from, the casual player has to take it.
    EXPECT_EQ(playbot::pickMove(ranked({5}), Policy::Casual, rng).row, 0);
}

TEST(PlaytestPolicyTest, NamesReadBack) {
    for (Policy p : {Policy::Greedy, Policy::Casual}) EXPECT_EQ(playbot::policyFromName(playbot::policyName(p)), p);
    EXPECT_FALSE(playbot::policyFromName("both"));
}

}  // namespace
