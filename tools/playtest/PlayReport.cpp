/*
 * Turns single bot runs into figures per level and policy, and writes those out as text, JSON or
 * Markdown. summarise comes first: it adds up the runs, divides the sums into means and asks
 * wilson for the interval of the win rate. The report functions take its summaries as they are and
 * only format them, except that reportMarkdown also groups them into worlds. Rates are kept as
 * fractions from 0 to 1; the table and the Markdown report multiply them by 100, the JSON does
 * not.
 */
#include "PlayReport.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = 48;

// Makes free text fit inside a JSON string: quotes and backslashes get a backslash, a newline
// becomes its two-character escape, and other control characters are dropped.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative
        // there and be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

struct WorldFigures {
    int world = 0;
    Policy policy = Policy::Greedy;
    int levels = 0;
    int runs = 0;
    int broken = 0;
    double meanWin = 0;
    // Both start outside the range 0 to 1, so the first level of a world sets the minimum and the
    // maximum.
    double minWin = 2, maxWin = -1;
    int minLevel = 0, maxLevel = 0;
    double meanThreeStars = 0;
};

std::vector<WorldFigures> worlds(const std::vector<LevelSummary>& levels) {
    // The map's key order, world first and then policy, is also the order of the result.
    std::map<std::pair<int, int>, WorldFigures> byWorld;
    for (const LevelSummary& s : levels) {
        // Levels count from 1, so 1 to 48 fall in world 0 and level 49 opens world 1.
        const int world = (s.level - 1) / kLevelsAWorld;
        WorldFigures& w = byWorld[{world, static_cast<int>(s.policy)}];
        w.world = world;
        w.policy = s.policy;
        ++w.levels;
        w.runs += s.runs;
        w.broken += s.broken;
        // Adds up level rates, not wins, so each level weighs the same in the world's mean however
        // many games it had.
        w.meanWin += s.winRate;
        w.meanThreeStars += s.starShare[2];
        // Strict comparisons keep the first level listed when several share the lowest or highest
        // rate.
        if (s.winRate < w.minWin) w.minWin = s.winRate, w.minLevel = s.level;
        if (s.winRate > w.maxWin) w.maxWin = s.winRate, w.maxLevel = s.level;
    }
    std::vector<WorldFigures> out;
    for (auto& [key, w] : byWorld) {
        // An entry exists only once a level has been added to it, so levels is at least 1.
        w.meanWin /= w.levels;
        w.meanThreeStars /= w.levels;
        out.push_back(w);
    }
    return out;
}

}  // namespace

void wilson(int wins, int n, double* low, double* high) {
    // Without games nothing is known about the rate, so the interval is the whole range.
    if (n <= 0) {
        *low = 0;
        *high = 1;
        return;
    }
    // The normal quantile for a two-sided 95 % interval.
    constexpr double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    // The interval keeps its width at the extremes: 0 wins in 10 gives 0 to about 0.28, and 5 in
    // 10 about 0.24 to 0.76. The clamps that follow catch rounding just past 0 or 1.
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
    *low = std::max(0.0, centre - half);
    *high = std::min(1.0, centre + half);
}

std::vector<LevelSummary> summarise(const std::vector<RunResult>& runs) {
    // During the first loop the mean fields of each summary hold plain sums; the second loop
    // divides them.
    std::map<std::pair<int, int>, LevelSummary> byLevel;
    std::map<std::pair<int, int>, int> starCounts[3];
    for (const RunResult& run : runs) {
        const std::pair key{run.level, static_cast<int>(run.policy)};
        LevelSummary& s = byLevel[key];
        s.level = run.level;
        s.policy = run.policy;
        // Taking the maximum means a run that reports 0 for the goal or the moves does not wipe
        // out the figure from the others.
        s.goal = std::max(s.goal, run.goal);
        s.movesGiven = std::max(s.movesGiven, run.movesGiven);
        ++s.runs;
        if (run.end == RunResult::End::Won) {
            // Has to come before wins is raised: a count of 0 marks the first win, whose moves are
            // taken as they are rather than compared with the initial 0.
            s.fewestLeft = s.wins == 0 ? run.movesLeft : std::min(s.fewestLeft, run.movesLeft);
            ++s.wins;
            s.movesLeft += run.movesLeft;
            // A win with stars outside 1 to 3 still counts as a win but in no share, so the three
            // shares can add up to less than 1.
            if (run.stars >= 1 && run.stars <= 3) ++starCounts[run.stars - 1][key];
        } else if (run.end == RunResult::End::Lost) {
            ++s.lost;
            s.targetsLeft += run.targetsLeft;
        } else {
            // Every end other than won or lost lands here, and the frame cap is also counted
            // separately.
            ++s.broken;
            s.capped += run.end == RunResult::End::FrameCap;
        }
        s.movesUsed += run.movesUsed;
        s.score += run.score;
        // A run without a goal adds 0 here but still counts in the divisor.
        s.scoreToGoal += run.goal > 0 ? static_cast<double>(run.score) / run.goal : 0;
        s.frames += static_cast<double>(run.frames);
    }
    std::vector<LevelSummary> out;
    for (auto& [key, s] : byLevel) {
        // With no wins, movesLeft and the star shares stay at 0 instead of dividing by zero; the
        // reports print them as 0.
        if (s.wins > 0) {
            s.movesLeft /= s.wins;
            for (int i = 0; i < 3; ++i) s.starShare[i] = static_cast<double>(starCounts[i][key]) / s.wins;
        }
        if (s.lost > 0) s.targetsLeft /= s.lost;
        // runs is at least 1, because a run created the entry.
        s.movesUsed /= s.runs;
        s.score /= s.runs;
        s.scoreToGoal /= s.runs;
        s.frames /= s.runs;
        // Broken runs stay in the divisor and so lower the rate: 6 won, 3 lost and 1 broken give
        // 0.6.
        s.winRate = static_cast<double>(s.wins) / s.runs;
        wilson(s.wins, s.runs, &s.winLow, &s.winHigh);
        out.push_back(s);
    }
    return out;
}

std::string speedLine(const Speed& speed) {
    // The floor keeps the rates below finite when no time was measured; the printed seconds are
    // the measured ones.
    const double wall = std::max(speed.wallSeconds, 1e-9);
    return engine::format(
        "%d games, %lld moves in %.1f s with %d jobs: %.0f moves/s, %.2f games/s, %.0f moves per CPU second\n",
        speed.games, speed.moves, speed.wallSeconds, speed.jobs, speed.moves / wall, speed.games / wall,
        speed.cpuSeconds > 0 ? speed.moves / speed.cpuSeconds : 0.0);
}

std::string reportTable(const std::vector<LevelSummary>& levels) {
    std::string text =
        "level policy  goal moves runs  win%  (95% interval) lost broken  left(min) score/goal  1*%  2*%  3*%  used  "
        "frames targets-left(lost)\n";
    for (const LevelSummary& s : levels) {
        // The field widths follow the header line above, so a change to a column has to be made in
        // both.
        text += engine::format(
            "%5d %-6s %5d %5d %4d %5.1f (%5.1f-%5.1f) %5d %6d %5.1f(%2d) %8.2f %5.0f%5.0f%5.0f %5.1f %7.0f %8.1f\n",
            s.level, policyName(s.policy), s.goal, s.movesGiven, s.runs, 100 * s.winRate, 100 * s.winLow,
            100 * s.winHigh, s.lost, s.broken, s.movesLeft, s.fewestLeft, s.scoreToGoal, 100 * s.starShare[0],
            100 * s.starShare[1], 100 * s.starShare[2], s.movesUsed, s.frames, s.targetsLeft);
    }
    return text;
}

std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs, const Speed& speed,
                       const std::vector<std::string>& curveFaults) {
    const double wall = std::max(speed.wallSeconds, 1e-9);
    std::string text = engine::format(
        "{\"speed\": {\"games\": %d, \"moves\": %lld, \"jobs\": %d, \"wallSeconds\": %.2f, \"cpuSeconds\": %.2f, "
        "\"movesPerSecond\": %.1f, \"gamesPerSecond\": %.3f},\n\"levels\": [",
        speed.games, speed.moves, speed.jobs, speed.wallSeconds, speed.cpuSeconds, speed.moves / wall,
        speed.games / wall);
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& s = levels[i];
        // The comma goes in front of every element but the first, so none trails the last one and
        // an empty list still gives a valid array.
        text += engine::format(
            "%s\n  {\"level\": %d, \"policy\": \"%s\", \"goal\": %d, \"moves\": %d, \"runs\": %d, \"wins\": %d, "
            "\"lost\": %d, \"broken\": %d, \"frameCap\": %d, \"winRate\": %.4f, \"winLow\": %.4f, \"winHigh\": %.4f, "
            "\"movesUsed\": %.2f, \"movesLeftOnWin\": %.2f, \"fewestLeft\": %d, \"score\": %.1f, \"scoreToGoal\": %.3f, "
            "\"starShare\": [%.4f, %.4f, %.4f], \"frames\": %.0f, \"targetsLeftWhenLost\": %.2f}",
            i ? "," : "", s.level, policyName(s.policy), s.goal, s.movesGiven, s.runs, s.wins, s.lost, s.broken,
            s.capped, s.winRate, s.winLow, s.winHigh, s.movesUsed, s.movesLeft, s.fewestLeft, s.score, s.scoreToGoal,
            s.starShare[0], s.starShare[1], s.starShare[2], s.frames, s.targetsLeft);
    }
    text += "\n],\n\"curve\": [";
    for (size_t i = 0; i < curveFaults.size(); ++i)
        text += engine::format("%s\n  \"%s\"", i ? "," : "", escaped(curveFaults[i]).c_str());
    text += "\n],\n\"runs\": [";
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunResult& r = runs[i];
        // Policy and end names go in as they are, while the fault is free text and needs escaping.
        // The arguments must keep the order of the format string.
        text += engine::format(
            "%s\n  {\"level\": %d, \"seed\": %llu, \"policy\": \"%s\", \"end\": \"%s\", \"movesUsed\": %d, "
            "\"movesLeft\": %d, \"refused\": %d, \"score\": %d, \"scoreAtEnd\": %d, \"stars\": %d, \"targetsLeft\": %d, \"frames\": %lld, "
            "\"settles\": %d, \"swipesWhileMoving\": %d, \"fault\": \"%s\"}",
            i ? "," : "", r.level, static_cast<unsigned long long>(r.seed), policyName(r.policy), endName(r.end),
            r.movesUsed, r.movesLeft, r.refused, r.score, r.scoreAtEnd, r.stars, r.targetsLeft, static_cast<long long>(r.frames),
            r.settles, r.eagerSwipes, escaped(r.fault).c_str());
    }
    text += "\n]}\n";
    return text;
}

std::string reportMarkdown(const std::vector<LevelSummary>& levels, const Speed& speed,
                           const std::vector<std::string>& curveFaults, const std::string& plotName) {
    std::string text = "# Level difficulty, measured\n\n";
    text += "Figures of the play-tester's bots over every level: `greedy` always takes a best move, `casual` "
            "overlooks some moves and does not always take the best of those it sees. Win rates carry their 95 % "
            "(Wilson) interval; moves left and star shares are over won games.\n\n";
    // speedLine already ends its line, so the extra newline leaves the blank line that closes the
    // paragraph.
    text += "Run: " + speedLine(speed) + "\n";
    if (!plotName.empty())
        text += "![Win rate and 3-star share against level](" + plotName + ")\n\n";

    text += "## Worlds\n\n| world | policy | levels | games | broken | mean win % | hardest (win %) | easiest (win %) | "
            "mean 3-star share of wins % |\n|---|---|---|---|---|---|---|---|---|\n";
    // Worlds are worked out here from the same summaries, so they cover just the levels that were
    // passed in.
    for (const WorldFigures& w : worlds(levels))
        text += engine::format("| %d | %s | %d | %d | %d | %.1f | %d (%.1f) | %d (%.1f) | %.1f |\n", w.world,
                               policyName(w.policy), w.levels, w.runs, w.broken, 100 * w.meanWin, w.minLevel,
                               100 * w.minWin, w.maxLevel, 100 * w.maxWin, 100 * w.meanThreeStars);

    text += "\n## Curve\n\n";
    // An empty list is reported as success, so the caller must have checked the curve before
    // calling.
    if (curveFaults.empty()) text += "Every rule of the curve holds.\n";
    for (const std::string& fault : curveFaults) text += "- " + fault + "\n";

    text += "\n## Levels\n\n| level | policy | moves | goal | games | win % | 95 % interval | broken | moves left on a "
            "win | score / goal | 1★ % | 2★ % | 3★ % |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Rows keep the order of the summaries, which from summarise is by level and then by policy.
    for (const LevelSummary& s : levels)
        text += engine::format("| %d | %s | %d | %d | %d | %.1f | %.1f–%.1f | %d | %.1f | %.2f | %.0f | %.0f | %.0f |\n",
                               s.level, policyName(s.policy), s.movesGiven, s.goal, s.runs, 100 * s.winRate,
                               100 * s.winLow, 100 * s.winHigh, s.broken, s.movesLeft, s.scoreToGoal,
                               100 * s.starShare[0], 100 * s.starShare[1], 100 * s.starShare[2]);
    return text;
}

}  // namespace playbot
