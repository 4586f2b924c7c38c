#pragma once
// The difficulty curve the levels should follow, checked for each rescue setting the
// figures hold: one line for every rule a level or a world breaks. On the casual player:
//   - levels 1 to 8 are won at least 95 % of the time; with the rescue no level below 15 %;
//   - after level 8 no level is won every time;
//   - a saw-tooth within each world (after level 8): climbs of 3 to 6 levels, each won less
//     often than the one before, each followed by a relief won at least 15 points more often
//     than the climb's last level;
//   - each world opens easier than the one before it ended, and ends harder than it began.
// Across players:
//   - no level is won by the thinker less than half as often as by the casual player (a
//     level that punishes looking at the board is a time trap): judged where the top of the
//     95 % interval of the thinker's win rate is below that half;
//   - before level 25 the random player wins each level at least once in 1,000 games.
// No game of any player may break. A rule the figures are too few for is named as not judged.
#include <vector>

#include "PlayReport.h"

namespace playbot {

CurveVerdict checkCurve(const std::vector<LevelSummary>& levels);

}  // namespace playbot
