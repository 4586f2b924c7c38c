#pragma once
// The report's plot: win rate (with its interval) against level number, a panel and a colour
// a persona, solid with the rescue and dashed without, as a PNG drawn with cairo.
#include <string>
#include <vector>

#include "PlayReport.h"

namespace playbot {

// False, with the reason, when the file could not be written.
bool drawPlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error);

}  // namespace playbot
