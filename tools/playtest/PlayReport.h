#pragma once
// Per-level figures of many bot runs, per policy: as a table, as JSON, as a Markdown report.
#include <string>
#include <vector>

#include "Bot.h"

namespace playbot {

struct LevelSummary {
    int level = 0;
    Policy policy = Policy::Greedy;
    int goal = 0;
    int movesGiven = 0;
    int runs = 0;
    int wins = 0;
    int lost = 0;
    int broken = 0;           // frame cap, stuck, fault or unplayable
    int capped = 0;           // of those, at the frame cap
    double winRate = 0;
    double winLow = 0;        // 95 % Wilson interval of the win rate
    double winHigh = 0;
    double movesUsed = 0;     // mean over all runs
    double movesLeft = 0;     // mean over won runs
    int fewestLeft = 0;       // over won runs
    double score = 0;         // mean final score
    double scoreToGoal = 0;   // mean final score / goal
    double starShare[3] = {}; // share of wins with 1, 2, 3 stars
    double targetsLeft = 0;   // mean over lost runs
    double frames = 0;        // mean frames to the panel
};

// Wins in `n` games: the 95 % Wilson score interval of the win rate.
void wilson(int wins, int n, double* low, double* high);

// One summary per level and policy, by level, greedy first.
std::vector<LevelSummary> summarise(const std::vector<RunResult>& runs);

// How fast the games went, for the report's last line.
struct Speed {
    int games = 0;
    long long moves = 0;
    int jobs = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};
std::string speedLine(const Speed& speed);

std::string reportTable(const std::vector<LevelSummary>& levels);
std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs, const Speed& speed,
                       const std::vector<std::string>& curveFaults);
// The Markdown report: per-level table, per-world summaries, the curve's broken rules and
// the plot (`plotName`, beside the report) when one was drawn.
std::string reportMarkdown(const std::vector<LevelSummary>& levels, const Speed& speed,
                           const std::vector<std::string>& curveFaults, const std::string& plotName);

}  // namespace playbot
