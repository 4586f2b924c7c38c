#pragma once
// The difficulty curve the levels should follow, checked on one policy's figures (the
// casual player's): one line for every rule a level or a world breaks.
//   - levels 1 to 8 are won at least 95 % of the time, and no level below 15 %;
//   - after level 8 no level is won every time;
//   - a relief after every hard level: no two levels in a row each harder than the one before;
//   - each world opens easier than the one before it ended, and ends harder than it began;
//   - 3 stars in 15 to 60 % of the wins.
#include <string>
#include <vector>

#include "PlayReport.h"

namespace playbot {

std::vector<std::string> checkCurve(const std::vector<LevelSummary>& levels, Policy policy);

}  // namespace playbot
