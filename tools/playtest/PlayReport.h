#pragma once
// Per-level figures of many bot runs, per persona and rescue: as a table, as JSON, as a
// Markdown report.
#include <string>
#include <vector>

#include "Bot.h"

namespace playbot {

struct LevelSummary {
    int level = 0;
    Policy policy = Policy::Greedy;
    bool rescue = true;  // the video's five moves were taken when offered
    int goal = 0;
    int movesGiven = 0;
    int runs = 0;
    int wins = 0;
    int lost = 0;
    int broken = 0;   // frame cap, stuck, fault or unplayable
    int capped = 0;   // of those, at the frame cap
    int rescues = 0;  // games that took the five moves
    double winRate = 0;
    double winLow = 0;  // 95 % Wilson interval of the win rate
    double winHigh = 0;
    double movesUsed = 0;  // mean over all runs
    double movesLeft = 0;  // mean over won runs
    int fewestLeft = 0;    // over won runs
    // Mean share of the move limit left over the best 5 % of the games (by that share; a lost
    // game leaves none): how much room the best of these players have.
    double bestMovesLeft = 0;
    double score = 0;        // mean final score
    double scoreToGoal = 0;  // mean final score / goal
    double targetsLeft = 0;  // mean over lost runs
    double frames = 0;       // mean frames to the panel
};

// Wins in `n` games: the 95 % Wilson score interval of the win rate.
void wilson(int wins, int n, double* low, double* high);

// One summary per level, rescue and persona: by level, with the rescue first, then in the
// order of the personas.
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

// What the curve check found: broken rules, and rules the figures were too few to judge.
struct CurveVerdict {
    std::vector<std::string> faults;
    std::vector<std::string> unjudged;
};

std::string reportTable(const std::vector<LevelSummary>& levels);
std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs,
                       const Speed& speed, const CurveVerdict& curve);
// The Markdown report: per-world summaries, the curve's verdict, the plot (`plotName`,
// beside the report) when one was drawn, and a row per level and rescue with every persona's
// win rate.
std::string reportMarkdown(const std::vector<LevelSummary>& levels, const Speed& speed,
                           const CurveVerdict& curve, const std::string& plotName);

// The report file holds one section written by another tool (tools/levels/contact_sheet.py),
// between these markers; a new report keeps it from the file it replaces.
inline constexpr const char* kKeptSectionBegin = "<!-- level-sheet: begin";
inline constexpr const char* kKeptSectionEnd = "<!-- level-sheet: end -->";
// `fresh`, then the kept section of `old` when it has a whole one.
std::string withKeptSection(const std::string& fresh, const std::string& old);

}  // namespace playbot
