#pragma once
// Per-level figures of many bot runs, as a table or as JSON.
#include <string>
#include <vector>

#include "Bot.h"

namespace playbot {

struct LevelSummary {
    int level = 0;
    int goal = 0;
    int movesGiven = 0;
    int runs = 0;
    int wins = 0;
    int lost = 0;
    int other = 0;            // frame cap, stuck, fault or unplayable
    double movesUsed = 0;     // mean over all runs
    double movesLeft = 0;     // mean over won runs
    int fewestLeft = 0;       // over won runs
    double score = 0;         // mean final score
    double scoreToGoal = 0;   // mean final score / goal
    double stars = 0;
    double targetsLeft = 0;   // mean over lost runs
    double frames = 0;        // mean frames to the panel
};

std::vector<LevelSummary> summarise(const std::vector<RunResult>& runs);
std::string reportTable(const std::vector<LevelSummary>& levels);
std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs);

}  // namespace playbot
