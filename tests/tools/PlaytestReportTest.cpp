// The play-tester's own pieces: results sent between processes, the figures it reports, the
// curve rules, the level list and the casual player's choices.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../support/LibraryLeaksIgnored.h"
#include "../support/TempDir.h"
#include "CurveCheck.h"
#include "LevelFiles.h"
#include "PlayReport.h"
#include "Policy.h"
#include "ReportPlot.h"
#include "RunCodec.h"
#include "SeedCounts.h"

namespace {

using playbot::LevelSummary;
using playbot::Policy;
using playbot::RunResult;

// Builds a finished game whose other fields stay at their defaults. The fixed figures feed later
// expectations: 1500 points against a goal of 1000 is a score to goal of 1.5, and 4 of 20 moves
// stay left whatever the end is. A lost game therefore also carries 4 moves unless the test sets
// them, so a test can tell whether losses are kept out of a mean.
RunResult run(int level, RunResult::End end, Policy policy = Policy::Greedy, bool rescue = true) {
    RunResult r;
    r.level = level;
    r.end = end;
    r.policy = policy;
    r.rescue = rescue;
    r.goal = 1000;
    r.score = 1500;
    r.movesGiven = 20;
    r.movesLeft = 4;
    return r;
}

// The values are picked to break a careless codec: the largest 64-bit seed, a negative count,
// quotes, colons, and a board that begins and ends with blanks. The fault holds a backslash
// followed by the letter n and then a real newline, so the two come back apart only if backslashes
// are escaped as well as newlines.
TEST(PlaytestCodecTest, RunSurvivesTheTripWithAnyTextInItsFault) {
    RunResult r = run(17, RunResult::End::Fault, Policy::Casual);
    r.seed = 18446744073709551615ull;
    r.frames = 1234567;
    r.movesUsed = -1;
    r.eagerSwipes = 3;
    r.scoreAtEnd = 980;
    r.stars = 2;
    r.offers = 1;
    r.rescues = 1;
    r.hintsSeen = 7;
    r.thinkingFrames = 98765;
    r.fault = "cell (7, 6): a \"run\"\\n\nsecond line 12:34";
    r.board = " 7 |5   --  \n 6 |..\\_ \n";
    const std::string line = playbot::encodeRun(42, r);
    // The first newline being the last character shows two things at once: the line is ended, and
    // the newlines in the fault and the board were escaped. A raw one would split the run in two
    // for a reader that takes one line at a time.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one run a line";
    // decodeRun is given the line without its newline, as it would come from a line reader. The
    // other codec tests cut it off in the same way.
    const auto back = playbot::decodeRun(line.substr(0, line.size() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, 42u);
    const RunResult& b = back->second;
    EXPECT_EQ(b.level, 17);
    EXPECT_EQ(b.seed, r.seed);
    EXPECT_EQ(b.policy, Policy::Casual);
    EXPECT_TRUE(b.rescue);
    EXPECT_EQ(b.end, RunResult::End::Fault);
    EXPECT_EQ(b.stars, 2);
    EXPECT_EQ(b.frames, 1234567);
    EXPECT_EQ(b.movesUsed, -1);
    EXPECT_EQ(b.eagerSwipes, 3);
    EXPECT_EQ(b.scoreAtEnd, 980);
    EXPECT_EQ(b.offers, 1);
    EXPECT_EQ(b.rescues, 1);
    EXPECT_EQ(b.hintsSeen, 7);
    EXPECT_EQ(b.thinkingFrames, 98765);
    EXPECT_EQ(b.fault, r.fault);
    EXPECT_EQ(b.board, r.board);
}

TEST(PlaytestCodecTest, EveryPersonaAndRescueSettingComesBack) {
    for (Policy p : playbot::kAllPolicies)
        for (bool rescue : {true, false}) {
            const std::string line = playbot::encodeRun(3, run(9, RunResult::End::Lost, p, rescue));
            const auto back = playbot::decodeRun(line.substr(0, line.size() - 1));
            ASSERT_TRUE(back) << playbot::policyName(p);
            EXPECT_EQ(back->second.policy, p);
            EXPECT_EQ(back->second.rescue, rescue) << playbot::policyName(p);
        }
}

TEST(PlaytestCodecTest, BrokenLinesAreRefused) {
    const std::string good = playbot::encodeRun(1, run(3, RunResult::End::Won));
    const std::string body = good.substr(0, good.size() - 1);
    // The persona is the fourth number: one past the last persona is no persona.
    std::string unknownPersona = body;
    // The search text is level 3, the untouched seed and the greedy persona, each written as a
    // number. Three characters on from the blank before the level lies the persona's digit. If the
    // level, the seed or the default persona of this run changes, the pattern has to change with
    // it, or the replacement lands elsewhere.
    unknownPersona.replace(unknownPersona.find(" 3 0 0 ") + 3, 1, std::to_string(playbot::kPolicyCount));
    // In order: nothing, a first word with no fields, a line cut short, a field too many, a wrong
    // beginning, a lone backslash that escapes nothing, and a persona out of range. Each must give
    // no run at all rather than one that is partly filled.
    for (const std::string& bad :
         {std::string(), std::string("run"), body.substr(0, body.size() - 2), body + " 7",
          std::string("xyz") + body.substr(3), body + "\\", unknownPersona})
        EXPECT_FALSE(playbot::decodeRun(bad)) << bad;
}

TEST(PlaytestReportTest, WilsonIntervalMatchesKnownValues) {
    struct Case {
        int wins, n;
        double low, high;
    };
    // No wins in 10 games still allows a rate of up to 3.84 / 13.84 = 0.2775, and 10 wins in 10 is
    // its mirror image, from 0.7225. With no games the interval is the whole range from 0 to 1,
    // which also means that nothing is divided by zero.
    for (const Case& c : {Case{0, 10, 0.0, 0.2775}, Case{10, 10, 0.7225, 1.0}, Case{5, 10, 0.2366, 0.7634},
                          Case{950, 1000, 0.9346, 0.9621}, Case{0, 0, 0.0, 1.0}}) {
        // Both start outside the range of a rate, so a bound that wilson leaves unwritten fails
        // the comparison, even where 0 is expected.
        double low = -1, high = -1;
        playbot::wilson(c.wins, c.n, &low, &high);
        EXPECT_NEAR(low, c.low, 1e-3) << c.wins << "/" << c.n;
        EXPECT_NEAR(high, c.high, 1e-3) << c.wins << "/" << c.n;
    }
}

// One summary comes out per level, rescue setting and persona, sorted in that order. On level 2
// the casual games with the rescue therefore come before the greedy games without it, although
// greedy is the earlier persona.
TEST(PlaytestReportTest, SummaryKeepsPersonasAndRescueApart) {
    std::vector<RunResult> runs = {run(2, RunResult::End::Won),
                                   run(2, RunResult::End::Won),
                                   run(2, RunResult::End::Lost),
                                   run(2, RunResult::End::FrameCap),
                                   run(2, RunResult::End::Won, Policy::Casual),
                                   run(2, RunResult::End::Lost, Policy::Greedy, false),
                                   run(1, RunResult::End::Stuck)};
    // The greedy wins now leave 4 and 0 moves, a mean of 2.0. The lost and the capped game still
    // hold 4 each, and counting them would give 3.0.
    runs[1].movesLeft = 0;
    runs[2].rescues = 1;
    const auto levels = playbot::summarise(runs);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].broken, 1);
    EXPECT_EQ(levels[0].capped, 0);
    const LevelSummary& greedy = levels[1];
    EXPECT_EQ(greedy.level, 2);
    EXPECT_EQ(greedy.policy, Policy::Greedy);
    EXPECT_TRUE(greedy.rescue);
    EXPECT_EQ(greedy.runs, 4);
    EXPECT_EQ(greedy.wins, 2);
    // A game stopped by the frame cap counts as broken and as capped, while the stuck game on
    // level 1 is broken only. Broken games stay in the number of runs, so the win rate is 2 of 4
    // and not 2 of 3.
    EXPECT_EQ(greedy.broken, 1);
    EXPECT_EQ(greedy.capped, 1);
    EXPECT_EQ(greedy.rescues, 1);
    EXPECT_DOUBLE_EQ(greedy.winRate, 0.5);
    EXPECT_DOUBLE_EQ(greedy.movesLeft, 2.0);
    EXPECT_EQ(greedy.fewestLeft, 0);
    EXPECT_DOUBLE_EQ(greedy.scoreToGoal, 1.5);
    EXPECT_EQ(levels[2].policy, Policy::Casual);
    EXPECT_EQ(levels[2].runs, 1);
    EXPECT_FALSE(levels[3].rescue) << "without the rescue after with it";
    EXPECT_EQ(levels[3].lost, 1);
}

// The number of top games is 5 % of the games rounded up, and at least one: 40 games give 2, 21
// games also give 2, and 4 games give 1. For 40 games the share is the mean of 10/20 and 8/20,
// which is 0.45. Losses count towards the number of games and add a share of zero.
TEST(PlaytestReportTest, BestFivePercentIsTheMeanShareLeftOfTheTopGames) {
    struct Case {
        const char* what;
        std::vector<int> left;  // moves left of 20 per game, -1 for a loss
        double best;
    };
    const std::vector<Case> cases = {
        // 40 games: the best 2 leave 10 and 8 of 20.
        {"forty games",
         [] {
             std::vector<int> v(38, 2);
             v.push_back(10);
             v.push_back(8);
             return v;
         }(),
         0.45},
        {"fewer than twenty games: the best one", {3, 12, 5, -1}, 0.6},
        {"losses leave nothing", {-1, -1, -1}, 0.0},
        {"21 games: the best two",
         [] {
             std::vector<int> v(19, 0);
             v.push_back(20);
             v.push_back(10);
             return v;
         }(),
         0.75},
    };
    for (const Case& c : cases) {
        std::vector<RunResult> runs;
        for (int left : c.left) {
            RunResult r = run(5, left < 0 ? RunResult::End::Lost : RunResult::End::Won, Policy::Casual);
            r.movesLeft = left < 0 ? 0 : left;
            runs.push_back(r);
        }
        runs.push_back(run(5, RunResult::End::Fault, Policy::Casual));  // a broken game is no game
        // With all its moves left, the broken game would head the ranking if it were counted: the
        // case of three losses would then give 1.0 instead of 0.0.
        runs.back().movesLeft = 20;
        const auto levels = playbot::summarise(runs);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_NEAR(levels[0].bestMovesLeft, c.best, 1e-9) << c.what;
    }
}

// A summary of `number` for `policy`: `runs` games won `win` of the time.
LevelSummary level(int number, double win, Policy policy = Policy::Casual, int runs = 1000,
                   bool rescue = true) {
    // The moves and the goal are not set here, which is why the report's rows further down show 0
    // for both.
    LevelSummary s;
    s.level = number;
    s.policy = policy;
    s.rescue = rescue;
    s.runs = runs;
    // Adding a half rounds to the nearest whole win, as a product that falls just under a whole
    // number would otherwise lose one. The rate is then taken from the whole wins, so that it
    // agrees with the interval worked out from them.
    s.wins = static_cast<int>(win * runs + 0.5);
    s.winRate = static_cast<double>(s.wins) / runs;
    playbot::wilson(s.wins, runs, &s.winLow, &s.winHigh);
    return s;
}

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& f : lines)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

// Levels 1 to 8 are the gentle ones and must be won 95 % of the time. From level 9 on the curve is
// a saw-tooth inside worlds of 48 levels: each level is harder than the last or a relief of at
// least 15 points, and the climbs between reliefs are 3 to 6 levels long. The cases sit close to
// these limits, such as level 8 against 9 for being won every time, or 24 against 25 for the
// random player.
TEST(PlaytestCurveTest, EachRuleNamesTheLevelsThatBreakIt) {
    struct Case {
        const char* what;
        std::vector<LevelSummary> levels;
        std::string fault;  // empty: every rule holds
    };
    const Policy thinker = Policy::Thinker, random = Policy::Random;
    // In the saw-tooth case levels 49 to 51 climb for three levels, 52 is a relief of 20 points,
    // 52 to 55 climb for four, and 56 is a relief of exactly 15 points, which is enough. A climb
    // is cut off by the end of its world as well as by a relief, so level 96 closes the one that
    // began on level 95.
    const std::vector<Case> cases = {
        {"a sound opening",
         {level(1, 0.99), level(2, 0.97), level(9, 0.8), level(10, 0.7), level(11, 0.5)},
         ""},
        {"a gentle level too hard", {level(3, 0.9)}, "with the rescue: level 3: won 90.0 %, below 95.0 %"},
        {"an unfair level", {level(20, 0.1)}, "level 20: won 10.0 %, below 15.0 % (unfair)"},
        {"always won after 8", {level(9, 1.0)}, "level 9: won every time"},
        {"always won early is fine", {level(8, 1.0)}, ""},
        {"no rescue: a hard level is no fault", {level(20, 0.1, Policy::Casual, 1000, false)}, ""},
        {"a saw-tooth",
         {level(49, 0.9), level(50, 0.8), level(51, 0.7), level(52, 0.9), level(53, 0.8), level(54, 0.7),
          level(55, 0.6), level(56, 0.75)},
         ""},
        {"a relief too small",
         {level(20, 0.8), level(21, 0.6), level(22, 0.7)},
         "level 22 (won 70.0 %) after level 21 (60.0 %): neither harder nor a relief of 15 points"},
        {"a level as hard as the one before",
         {level(20, 0.8), level(21, 0.6), level(22, 0.6)},
         "level 22 (won 60.0 %)"},
        {"a climb too short",
         {level(49, 0.9), level(50, 0.8), level(51, 0.95)},
         "levels 49 to 50 climb over 2 levels: a climb is 3 to 6 levels"},
        {"a climb too long",
         {level(49, 0.9), level(50, 0.85), level(51, 0.8), level(52, 0.75), level(53, 0.7), level(54, 0.65),
          level(55, 0.6), level(56, 0.9)},
         "levels 49 to 55 climb over 7 levels"},
        {"a world's last climb ends with it",
         {level(94, 0.3), level(95, 0.6), level(96, 0.5)},
         "levels 95 to 96 climb over 2 levels"},
        {"a climb with a level missing is not measured",
         {level(49, 0.9), level(51, 0.8), level(52, 0.98)},
         ""},
        {"the first climb starts after the gentle levels",
         {level(8, 0.99), level(9, 0.8), level(10, 0.95)},
         "levels 9 to 9 climb over 1 level"},
        {"a world ends easy", {level(1, 0.99), level(48, 0.99)}, "world 0 ends (level 48"},
        {"a world opens hard", {level(48, 0.3), level(49, 0.2)}, "world 1 opens (level 49"},
        {"no relief across a world's border is asked", {level(47, 0.5), level(48, 0.4), level(49, 0.6)}, ""},
        {"the casual curve only: a weak greedy level is no fault",
         {level(30, 0.5), level(30, 0.05, Policy::Greedy)},
         ""},
        {"a time trap",
         {level(30, 0.6), level(30, 0.25, thinker)},
         "level 30: the thinker won 25.0 %, below half the casual player's 60.0 % (a time trap)"},
        {"a time trap on few thinker games",
         {level(30, 0.6, Policy::Casual, 400), level(30, 0.05, thinker, 20)},
         "level 30: the thinker won 5.0 %"},
        {"exactly half is no trap", {level(30, 0.6), level(30, 0.3, thinker)}, ""},
        {"a thinker better than casual", {level(30, 0.4), level(30, 0.9, thinker)}, ""},
        {"the time trap is judged on each rescue setting",
         {level(30, 0.6), level(30, 0.6, thinker), level(30, 0.6, Policy::Casual, 1000, false),
          level(30, 0.2, thinker, 1000, false)},
         "without the rescue: level 30: the thinker won 20.0 %"},
        {"random never wins early",
         {level(24, 0.5), level(24, 0.0, random)},
         "level 24: the random player won none of 1000 games"},
        {"random never wins from level 25 on", {level(25, 0.5), level(25, 0.0, random)}, ""},
        {"random wins once in a thousand", {level(10, 0.5), level(10, 0.001, random)}, ""},
        {"a broken game of any persona",
         {level(10, 0.5),
          [] {
              // The thinker wins as often as the casual player here, so no time trap is found and
              // the broken games alone give the fault.
              LevelSummary s = level(10, 0.5, Policy::Thinker);
              s.broken = 2;
              return s;
          }()},
         "level 10: 2 thinker games broke"},
    };
    // A case with a text asks only that some fault contains it, as its few levels may break other
    // rules too. A case with no text is stricter: there must be no fault at all.
    for (const Case& c : cases) {
        const auto verdict = playbot::checkCurve(c.levels);
        if (c.fault.empty()) {
            EXPECT_TRUE(verdict.faults.empty())
                << c.what << ": " << (verdict.faults.empty() ? "" : verdict.faults.front());
        } else {
            EXPECT_TRUE(mentions(verdict.faults, c.fault))
                << c.what << ": " << (verdict.faults.empty() ? "nothing" : verdict.faults.front());
        }
    }
}

TEST(PlaytestCurveTest, TooFewGamesAreNotJudgedAsFaults) {
    struct Case {
        const char* what;
        std::vector<LevelSummary> levels;
        std::string unjudged;
    };
    // The first case is one game short of the 1000 with which a random player without a win
    // becomes a fault. In the last case the thinker's 1 win in 20 could mean a true rate of up to
    // about 24 %, well above half of the casual 20 %. The same 1 in 20 is a fault against a casual
    // 60 %, because 24 % is still below 30 %.
    const std::vector<Case> cases = {
        {"random lost all of 999 games",
         {level(5, 0.99), level(5, 0.0, Policy::Random, 999)},
         "level 5: the random player won none of 999 games, fewer than 1000"},
        {"no random games",
         {level(5, 0.99), level(5, 0.99, Policy::Thinker)},
         "no random games before level 25"},
        {"no thinker games", {level(5, 0.99), level(5, 0.2, Policy::Random)}, "time traps are not judged"},
        {"no casual games", {level(5, 0.99, Policy::Greedy)}, "no casual games: the curve is not judged"},
        {"a thinker below half in few games",
         {level(144, 0.2, Policy::Casual, 400), level(144, 0.05, Policy::Thinker, 20)},
         "level 144: the thinker won 5.0 % of 20 games, below half the casual player's 20.0 % but within the "
         "chance of so few"},
    };
    for (const Case& c : cases) {
        const auto verdict = playbot::checkCurve(c.levels);
        EXPECT_TRUE(verdict.faults.empty())
            << c.what << ": " << (verdict.faults.empty() ? "" : verdict.faults.front());
        EXPECT_TRUE(mentions(verdict.unjudged, c.unjudged)) << c.what;
    }
    // A win in few games already settles the rule: nothing to say.
    const auto won = playbot::checkCurve(
        {level(5, 0.99), level(5, 0.99, Policy::Thinker), level(5, 0.1, Policy::Random, 20)});
    EXPECT_TRUE(won.faults.empty());
    // The text after the expectation is evaluated only if it fails, and then the list has at least
    // one entry, so taking its front is allowed.
    EXPECT_TRUE(won.unjudged.empty()) << won.unjudged.front();
}

TEST(PlaytestReportTest, ReportHasAWorldRowPerWorldPersonaAndRescueAndItsPlotIsAPng) {
    std::vector<LevelSummary> levels;
    // 192 levels make four worlds of 48, and at 1000 games a level each row of the world table
    // covers 48000 games. The rate falls by 0.1 points a level and is 10 points lower without the
    // rescue, so level 192 comes to 70.8 % and 60.8 %. Level 60 is set to 20 % in both settings to
    // stand out as the hardest of world 1.
    for (int n = 1; n <= 192; ++n)
        for (bool rescue : {true, false})
            for (Policy p : playbot::kAllPolicies) {
                LevelSummary s =
                    level(n, n == 60 ? 0.2 : 0.9 - 0.001 * n - (rescue ? 0 : 0.1), p, 1000, rescue);
                s.bestMovesLeft = 0.125;
                levels.push_back(s);
            }
    // The faults and the unjudged notes are written by hand. The report prints the verdict it is
    // given, so these lines need not follow from the summaries.
    const std::string report =
        playbot::reportMarkdown(levels, {}, {{"level 60: won 20.0 %"}, {"level 3: too few"}}, "levels.png");
    for (const char* row :
         {"| 0 | greedy | with | 48 |", "| 3 | random | without | 48 |",
          "| 1 | thinker | with | 48 | 48000 | 0 | ", "| 60 (20.0) |", "- level 60: won 20.0 %",
          "Not judged:\n\n- level 3: too few", "![Win rate against level, per persona](levels.png)",
          "| level | moves | goal | rescue | greedy win % | casual win % | thinker win % | random win % | "
          "broken |",
          "| 192 | 0 | 0 | with | 70.8 (67.9–73.5) | 70.8 (67.9–73.5) | 70.8 (67.9–73.5) | 70.8 (67.9–73.5) "
          "| 0 | 12.5 % |",
          "| 192 | 0 | 0 | without | 60.8 "})
        EXPECT_NE(report.find(row), std::string::npos) << row;
    EXPECT_EQ(report.find("3-star"), std::string::npos);
    EXPECT_EQ(report.find("★"), std::string::npos);

    testsupport::TempDir dir;
    const std::string png = (dir.path() / "levels.png").string();
    std::string error;
    // Cairo draws the labels through fontconfig, whose caches live until the process ends.
    const testsupport::LibraryLeaksIgnored fontconfigCaches;
    ASSERT_TRUE(playbot::drawPlot(levels, png, &error)) << error;
    std::ifstream file(png, std::ios::binary);
    char magic[8] = {};
    file.read(magic, 8);
    // A PNG file begins with a byte that is not text, followed by the three letters, hence the
    // step of one. The buffer starts as zeros, so a file that could not be read fails here as
    // well.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(playbot::drawPlot(levels, (dir.path() / "no/such/dir/x.png").string(), &error));
    EXPECT_FALSE(error.empty());
}

// The saw-tooth panels mark each level against the one before: a relief in green, a level
// neither harder nor a relief with a red cross. Read back from the PNG, by colour.
TEST(PlaytestReportTest, SawToothPanelsMarkReliefsAndLevelsThatAreNeither) {
    struct Marks {
        int green = 0, red = 0;
    };
    // Draws the given win rates as casual levels from 9 on, where the saw-tooth begins, then loads
    // the picture and counts the pixels in the colours of the marks. Looking at the pixels tests
    // what a reader of the plot sees, without access to the drawing code.
    auto marksOf = [](const std::vector<double>& rates) {
        std::vector<LevelSummary> levels;
        for (size_t i = 0; i < rates.size(); ++i) levels.push_back(level(9 + static_cast<int>(i), rates[i]));
        testsupport::TempDir dir;
        const std::string png = (dir.path() / "plot.png").string();
        std::string error;
        const testsupport::LibraryLeaksIgnored fontconfigCaches;
        EXPECT_TRUE(playbot::drawPlot(levels, png, &error)) << error;
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        Marks marks;
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
            const unsigned char* data = cairo_image_surface_get_data(image);
            // A row may be padded beyond four bytes a pixel, so rows are stepped by the stride and
            // not by the width.
            const int stride = cairo_image_surface_get_stride(image);
            for (int row = 0; row < cairo_image_surface_get_height(image); ++row)
                for (int column = 0; column < cairo_image_surface_get_width(image); ++column) {
                    const unsigned char* p = data + row * stride + column * 4;  // B, G, R, unused
                    const int b = p[0], g = p[1], r = p[2];
                    // The limits take in only strong green and strong red. Pixels blended at the
                    // edge of a mark can fall outside them, so the checks below ask whether there
                    // are none or some, never for an exact number.
                    marks.green += r < 60 && g > 130 && b < 100;
                    marks.red += r > 180 && g < 40 && b < 40;
                }
        } else {
            ADD_FAILURE() << "cannot read " << png;
        }
        // Cairo hands back a surface even when loading fails, one that carries the error, so it is
        // released on both paths.
        cairo_surface_destroy(image);
        return marks;
    };
    const Marks climbs = marksOf({0.9, 0.8, 0.7, 0.6, 0.5});
    EXPECT_EQ(climbs.green, 0);
    EXPECT_EQ(climbs.red, 0);
    // 0.6 to 0.8 is a relief of 20 points; 0.8 to 0.85 neither harder nor a relief.
    const Marks both = marksOf({0.9, 0.7, 0.6, 0.8, 0.85});
    EXPECT_GT(both.green, 0);
    EXPECT_GT(both.red, 0);
    // A 10-point rise is no relief.
    const Marks small = marksOf({0.9, 0.7, 0.6, 0.7, 0.5});
    // The rise from 60 % to 70 % gets the red cross and no green mark, so the plot draws the line
    // at the same 15 points as the curve check.
    EXPECT_EQ(small.green, 0);
    EXPECT_GT(small.red, 0);
}

// A new report replaces the old file but keeps the level summary's section of it.
TEST(PlaytestReportTest, KeepsTheLevelSummarySectionOfTheFileItReplaces) {
    // The new report ends with one newline and the section with none. The joined file therefore
    // needs a blank line between them and a newline at the end, which is what the expected texts
    // spell out.
    const std::string fresh = "# Level difficulty, measured\n\n| level |\n";
    const std::string section =
        "<!-- level-sheet: begin. Written by tools/levels/contact_sheet.py -->\n## Worlds\n\n"
        "![sheet](levels-world-0.png)\n<!-- level-sheet: end -->";
    struct Case {
        const char* what;
        std::string old;
        std::string expected;
    };
    // The section is kept only when both its markers are there. One without an end is dropped
    // whole, since nothing tells where it stops and the old report's text would come along with
    // it.
    const Case cases[] = {
        {"no file before", "", fresh},
        {"a report with no section", "# Level difficulty, measured\n\nold figures\n", fresh},
        {"the section after old figures", "# old\n\nold figures\n\n" + section + "\n",
         fresh + "\n" + section + "\n"},
        {"text after the section is the old report's own", section + "\nstray\n",
         fresh + "\n" + section + "\n"},
        {"an unfinished section", "# old\n<!-- level-sheet: begin\n## Worlds\n", fresh},
    };
    for (const Case& c : cases) EXPECT_EQ(playbot::withKeptSection(fresh, c.old), c.expected) << c.what;
    // Run after run the file stays the same.
    const std::string once = playbot::withKeptSection(fresh, section);
    // Feeding the result back in must neither double the section nor add another blank line.
    EXPECT_EQ(playbot::withKeptSection(fresh, once), once);
}

TEST(PlaytestLevelFilesTest, OnlyNumberedLevelFilesCountInNumberOrder) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root.path() / "res/Level");
    // Every name but three is a near miss: a leading zero, no number, another ending, and a
    // further ending after the right one. Each stream is a temporary that closes at the end of its
    // statement, so the files are complete before the folder is listed.
    for (const char* name : {"12.json", "2.json", "100.json", "01.json", "x.json", "3.txt", "4.json.bak"})
        std::ofstream(root.path() / "res/Level" / name) << "{}";
    // Sorted as text, 100 would come before 12 and 2; the order asked for is by number.
    EXPECT_EQ(playbot::shippedLevels(root.string()), (std::vector<int>{2, 12, 100}));
    EXPECT_TRUE(playbot::shippedLevels((root.path() / "nowhere").string()).empty());
}

// The row of each move is its place in the list, so a test can tell from the row which move was
// picked. The callers give the values with the best first.
std::vector<playbot::Move> ranked(std::vector<int> values) {
    std::vector<playbot::Move> moves;
    for (size_t i = 0; i < values.size(); ++i) moves.push_back({static_cast<int>(i), 0, 0, 1, values[i]});
    return moves;
}

// The bounds are wide on purpose. Greedy splits 4000 picks between two tied moves, about 2000
// each, and only 1000 is asked for; casual must take one of the best in between 2000 and 3800
// picks. The fixed seed makes every run of the test draw the same numbers.
TEST(PlaytestPolicyTest, GreedyTakesOnlyBestMovesCasualPrefersButSometimesMissesThem) {
    const auto moves = ranked({300, 300, 60, 40, 30, 20});
    std::mt19937_64 rng(5);
    std::map<int, int> greedy, casual;
    for (int i = 0; i < 4000; ++i) {
        ++greedy[playbot::pickMove(moves, Policy::Greedy, rng).row];
        ++casual[playbot::pickMove(moves, Policy::Casual, rng).row];
    }
    EXPECT_EQ(greedy.size(), 2u) << "greedy picks among the tied best only";
    EXPECT_GT(greedy[0], 1000);
    EXPECT_GT(greedy[1], 1000);
    const int best = casual[0] + casual[1];
    EXPECT_GT(best, 4000 / 2) << "the best moves are preferred";
    EXPECT_LT(best, 4000 * 95 / 100) << "and sometimes missed";
    EXPECT_GT(casual[5], 0) << "every move may be taken";
    EXPECT_GT(casual[2], casual[5]) << "better moves more often";

    // The same stream gives the same choices.
    std::mt19937_64 a(9), b(9);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(playbot::pickMove(moves, Policy::Casual, a).row,
                  playbot::pickMove(moves, Policy::Casual, b).row);
    EXPECT_EQ(playbot::pickMove(ranked({5}), Policy::Casual, rng).row, 0);
}

TEST(PlaytestPolicyTest, NamesAndListsReadBack) {
    for (Policy p : playbot::kAllPolicies) EXPECT_EQ(playbot::policyFromName(playbot::policyName(p)), p);
    // "both" is a word for lists only and names no single persona.
    EXPECT_FALSE(playbot::policyFromName("both"));
    using List = std::vector<Policy>;
    struct Case {
        const char* text;
        std::optional<List> list;
    };
    // The order of the list is kept, and "both" and "all" stand for several personas in their
    // place. A persona that comes twice refuses the whole list, also when one of the two is hidden
    // in "both", as in "both,greedy".
    for (const Case& c :
         {Case{"casual", List{Policy::Casual}}, Case{"thinker,greedy", List{Policy::Thinker, Policy::Greedy}},
          Case{"both", List{Policy::Greedy, Policy::Casual}},
          Case{"all", List{Policy::Greedy, Policy::Casual, Policy::Thinker, Policy::Random}},
          Case{"random,both", List{Policy::Random, Policy::Greedy, Policy::Casual}},
          Case{"casual,casual", std::nullopt}, Case{"both,greedy", std::nullopt},
          Case{"casual,", std::nullopt}, Case{"", std::nullopt}, Case{"lazy", std::nullopt}})
        EXPECT_EQ(playbot::policiesFromList(c.text), c.list) << c.text;
}

// The casual player's seeds apart from the slower personas': counts by name, a bare count for
// the rest, and every malformed list refused rather than read as something else.
TEST(PlaytestPolicyTest, SeedCountsByPersonaReadBack) {
    struct Case {
        const char* text;
        // greedy, casual, thinker, random; empty: refused
        std::vector<long long> counts;
    };
    // The 7 passed below is the fallback for a persona that is neither named nor covered by a bare
    // count: "casual=400" gives 7, 400, 7, 7. A bare count covers all the personas not named,
    // whether it comes before or after them. A second bare count, a zero, a negative number,
    // trailing letters and a number too large for 64 bits are all refused.
    for (const Case& c :
         {Case{"20", {20, 20, 20, 20}}, Case{"casual=400,20", {20, 400, 20, 20}},
          Case{"20,casual=400", {20, 400, 20, 20}}, Case{"casual=400", {7, 400, 7, 7}},
          Case{"thinker=40,random=1000,casual=400", {7, 400, 40, 1000}}, Case{"casual=400,casual=20", {}},
          Case{"20,30", {}}, Case{"lazy=40", {}}, Case{"casual=0", {}}, Case{"casual=", {}}, Case{"=40", {}},
          Case{"0", {}}, Case{"-5", {}}, Case{"casual=40x", {}}, Case{"", {}}, Case{"20,", {}},
          Case{"99999999999999999999", {}}}) {
        const auto counts = playbot::seedCountsFromList(c.text, 7);
        if (c.counts.empty()) {
            EXPECT_FALSE(counts) << c.text;
            continue;
        }
        ASSERT_TRUE(counts) << c.text;
        std::vector<long long> got;
        // The counts are collected in the order of kAllPolicies, and the expected lists above rely
        // on it: greedy, casual, thinker, random.
        for (Policy p : playbot::kAllPolicies) got.push_back(counts->forPolicy(p));
        EXPECT_EQ(got, c.counts) << c.text;
    }
}

// The report says how many games each persona played a level, so a reader knows what the
// curve was judged on.
TEST(PlaytestReportTest, ReportNamesEachPersonasGamesALevel) {
    // One thinker level has 19 games and the others 20, so the line must give a range, while the
    // casual player's equal counts shrink to a single number. Greedy and random have no summaries
    // here and must not be named.
    std::vector<LevelSummary> levels;
    for (int n = 1; n <= 3; ++n) {
        levels.push_back(level(n, 0.9, Policy::Casual, 400));
        levels.push_back(level(n, 0.9, Policy::Thinker, n == 2 ? 19 : 20));
    }
    const std::string report = playbot::reportMarkdown(levels, {}, {}, "");
    EXPECT_NE(report.find("Games a level and rescue setting: casual 400, thinker 19 to 20.\n"),
              std::string::npos)
        << report.substr(0, 1200);
}

}  // namespace
