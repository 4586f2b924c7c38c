#pragma once
// Whether a set of levels brings its mechanics at a pace a player can follow. The mechanics
// are the variety check's (mechanicNames), read as a player meets them: an obstacle and the
// target of clearing it are one mechanic ("ice" and "target 15" are ice), the item kinds are
// one, the row and column stripe targets are one, and the combination targets are one whose
// kinds are its variants. Colour and score goals are the plain game, not a mechanic.
// Judged from level 1 on, up to the first level missing from the set:
//   - a level brings at most one new thing: a mechanic not met before, a stronger variant of
//     one (a floor of more layers, a stone or a lock of more hits, a combination of a new
//     kind), or two known mechanics together for the first time;
//   - a new thing comes first as the main goal of a gentle level: nothing else is on the level
//     but colour and score goals, a mechanic with a target of its own is asked for by it, and
//     the casual player's games of the level in the check do not show it harder than the
//     median level of its world (the world's easier half): the top of the 95 % interval of
//     its win rate reaches that median;
//   - a world's last level, its finale, brings nothing new: its mechanics and variants have
//     come before it, and the pairs it sets together for the first time are met there
//     without counting as new things;
//   - each world of 48 levels, where the set holds all of it, brings at least two new things;
//   - every mechanic comes back within 12 levels of its last use, up to the set's last level.
#include <map>
#include <string>
#include <vector>

#include "PlayReport.h"
#include "VarietyCheck.h"

namespace playbot {

struct PacingVerdict {
    std::vector<std::string> faults;
    std::vector<std::string> unjudged;
    // Each new thing with the level that brings it, in level order.
    std::vector<std::pair<int, std::string>> news;
};

// casual: the casual player's games (with the rescue) of each level in the check; a level
// not in it is judged gentle or not on its layout alone.
PacingVerdict checkPacing(const std::vector<LevelLayout>& levels, const std::map<int, LevelSummary>& casual);

}  // namespace playbot
