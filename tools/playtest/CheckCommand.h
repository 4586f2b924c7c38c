#pragma once
// playtest --check FILE...: the level designer's loop. Each file is validated (the reader,
// the can-be-settled rules, and no more than 1 % of seeds opening without a plain move for
// the hint) and, when sound, played by the bots as the level its name
// gives (a file named "37.json" plays as level 37; any other name as level 13) on an asset
// root that holds it in place of the shipped file.
#include <map>
#include <string>
#include <vector>

#include "PlayReport.h"
#include "Runner.h"
#include "SeedCounts.h"

namespace playbot {

struct CheckOptions {
    RunnerOptions runner;
    SeedCounts seeds;
    long long firstSeed = 1;
    std::vector<Policy> policies;
};

// Prints each file's verdict and figures; 0 when every file is sound and played cleanly.
int runCheck(const std::vector<std::string>& files, const CheckOptions& options);

// Of more than one file, the variety of the set and the pacing of its mechanics too
// (VarietyCheck.h, PacingCheck.h; `casual` holds the casual player's games of each level in
// the check): printed, and false when the set is refused.
bool checkSet(const std::vector<std::string>& files, const std::map<int, LevelSummary>& casual);

// The level a file plays as.
int levelOfFile(const std::string& path);

}  // namespace playbot
