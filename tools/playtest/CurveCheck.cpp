/*
 * Compares the win rates and star shares of one policy with fixed limits and returns a line of
 * text for each breach. The summaries are first indexed by level number, then one pass judges
 * single levels and their two predecessors, and a second pass compares the ends of each world. The
 * rules are independent, so one level can give several lines.
 */
#include "CurveCheck.h"

#include <map>

#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = 48;
constexpr int kGentleLevels = 8;
constexpr double kGentleWins = 0.95;
constexpr double kFewestWins = 0.15;
constexpr double kThreeStarsLow = 0.15, kThreeStarsHigh = 0.60;

std::string percent(double share) { return engine::format("%.1f %%", 100 * share); }

}  // namespace

std::vector<std::string> checkCurve(const std::vector<LevelSummary>& levels, Policy policy) {
    std::map<int, const LevelSummary*> byLevel;
    // Levels without runs are left out, as they have no rate to judge. The map points into
    // `levels`, and a later entry for the same level replaces an earlier one.
    for (const LevelSummary& s : levels)
        if (s.policy == policy && s.runs > 0) byLevel[s.level] = &s;
    std::vector<std::string> faults;
    // -1 means no figures, so callers test for >= 0 first. Asking count() before indexing keeps a
    // null entry from being added to the map.
    auto win = [&](int level) { return byLevel.count(level) ? byLevel[level]->winRate : -1.0; };

    for (const auto& [level, s] : byLevel) {
        if (s->broken > 0) faults.push_back(engine::format("level %d: %d games broke", level, s->broken));
        if (level <= kGentleLevels && s->winRate < kGentleWins)
            faults.push_back(engine::format("level %d: won %s, below %s for the first %d levels", level,
                                            percent(s->winRate).c_str(), percent(kGentleWins).c_str(), kGentleLevels));
        if (s->winRate < kFewestWins)
            faults.push_back(engine::format("level %d: won %s, below %s (unfair)", level, percent(s->winRate).c_str(),
                                            percent(kFewestWins).c_str()));
        if (level > kGentleLevels && s->wins == s->runs)
            faults.push_back(engine::format("level %d: won every time", level));
        // Both limits are allowed values: exactly 15 % or 60 % passes. Without a win there is no
        // share to judge.
        if (s->wins > 0 && (s->starShare[2] < kThreeStarsLow || s->starShare[2] > kThreeStarsHigh))
            faults.push_back(engine::format("level %d: 3 stars in %s of the wins, outside %s to %s", level,
                                            percent(s->starShare[2]).c_str(), percent(kThreeStarsLow).c_str(),
                                            percent(kThreeStarsHigh).c_str()));
        // Two rises in a row, within one world: level - 2 < level - 1 < level in difficulty.
        const bool sameWorld = (level - 3) / kLevelsAWorld == (level - 1) / kLevelsAWorld;
        // Rates of 80, 70 and 60 % are reported, 80, 70 and 70 % are not. Level 49 is skipped,
        // since 46 / 48 is 0 but 48 / 48 is 1; level 51 is the first of its world to be compared.
        if (sameWorld && win(level - 2) >= 0 && win(level - 1) >= 0 && win(level - 1) < win(level - 2) &&
            s->winRate < win(level - 1))
            faults.push_back(engine::format("levels %d and %d are each harder than the one before: no relief after "
                                            "level %d",
                                            level - 1, level, level - 1));
    }

    const int highest = byLevel.empty() ? 0 : byLevel.rbegin()->first;
    for (int first = 1; first <= highest; first += kLevelsAWorld) {
        // Worlds count from 0: first = 49 gives last = 96 and world 1. If either end has no
        // figures, the comparison is skipped.
        const int last = first + kLevelsAWorld - 1, world = (first - 1) / kLevelsAWorld;
        if (win(first) >= 0 && win(last) >= 0 && win(last) >= win(first))
            faults.push_back(engine::format("world %d ends (level %d, won %s) no harder than it began (level %d, %s)",
                                            world, last, percent(win(last)).c_str(), first,
                                            percent(win(first)).c_str()));
        // An equal rate is reported too: the opening level must be won strictly more often.
        if (first > 1 && win(first) >= 0 && win(first - 1) >= 0 && win(first) <= win(first - 1))
            faults.push_back(engine::format("world %d opens (level %d, won %s) no easier than world %d ended "
                                            "(level %d, %s)",
                                            world, first, percent(win(first)).c_str(), world - 1, first - 1,
                                            percent(win(first - 1)).c_str()));
    }
    return faults;
}

}  // namespace playbot
