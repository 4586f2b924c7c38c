/*
 * Condenses single games into summaries and writes them out as a text table, JSON and Markdown.
 * summarise comes first: it groups runs by level, rescue setting and persona, and the writers take
 * its result. The order KeyOrder sets there carries through to the table and the JSON levels,
 * while the Markdown groups the summaries again by world and by row. withKeptSection then carries
 * a marked passage of an older text over into a fresh one.
 */
#include "PlayReport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>

#include "board/ProgressRecord.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = ProgressRecord::kLevelsPerWorld;
constexpr double kBestShare = 0.05;

// Makes text fit for a JSON string, which may hold no raw control characters: a newline is written
// as an escape, the others are dropped.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // Without the cast, bytes of UTF-8 characters would be negative where char is signed, and
        // would be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

const char* rescueName(bool rescue) { return rescue ? "with" : "without"; }

// Level, then the rescue first, then persona.
using Key = std::tuple<int, bool, int>;
// The plain tuple order would put false, the games without the rescue, first; the middle
// comparison turns that round.
struct KeyOrder {
    bool operator()(const Key& a, const Key& b) const {
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
        if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a);
        return std::get<2>(a) < std::get<2>(b);
    }
};

struct WorldFigures {
    int world = 0;
    Policy policy = Policy::Greedy;
    bool rescue = true;
    int levels = 0;
    int runs = 0;
    int broken = 0;
    // Holds the sum of the levels' win rates until worlds() divides it by their number.
    double meanWin = 0;
    // Both start outside the range 0 to 1, so the first level sets the lowest and the highest
    // alike.
    double minWin = 2, maxWin = -1;
    int minLevel = 0, maxLevel = 0;
};

std::vector<WorldFigures> worlds(const std::vector<LevelSummary>& levels) {
    std::map<Key, WorldFigures, KeyOrder> byWorld;
    for (const LevelSummary& s : levels) {
        const int world = (s.level - 1) / kLevelsAWorld;
        WorldFigures& w = byWorld[{world, s.rescue, static_cast<int>(s.policy)}];
        w.world = world;
        w.policy = s.policy;
        w.rescue = s.rescue;
        ++w.levels;
        w.runs += s.runs;
        w.broken += s.broken;
        // Each level weighs the same, however many games it had: 0.2 over 400 games and 0.6 over
        // 20 average to 0.4.
        w.meanWin += s.winRate;
        // The strict comparison keeps the earlier level when two are equally hard.
        if (s.winRate < w.minWin) w.minWin = s.winRate, w.minLevel = s.level;
        if (s.winRate > w.maxWin) w.maxWin = s.winRate, w.maxLevel = s.level;
    }
    std::vector<WorldFigures> out;
    for (auto& [key, w] : byWorld) {
        w.meanWin /= w.levels;
        out.push_back(w);
    }
    return out;
}

// Follows the order of kAllPolicies, not that of the summaries, so the columns of a report do not
// depend on its input order.
std::vector<Policy> personasIn(const std::vector<LevelSummary>& levels) {
    std::vector<Policy> out;
    for (Policy p : kAllPolicies)
        if (std::any_of(levels.begin(), levels.end(), [p](const LevelSummary& s) { return s.policy == p; }))
            out.push_back(p);
    return out;
}

// "casual 400, greedy 20": how many games each persona played a level and rescue setting.
std::string gamesALevel(const std::vector<LevelSummary>& levels) {
    std::string text;
    for (Policy p : personasIn(levels)) {
        // A fewest of 0 means no summary seen yet; without that case the minimum would stay at 0.
        int fewest = 0, most = 0;
        for (const LevelSummary& s : levels) {
            if (s.policy != p) continue;
            fewest = fewest == 0 ? s.runs : std::min(fewest, s.runs);
            most = std::max(most, s.runs);
        }
        text += engine::format("%s%s %d", text.empty() ? "" : ", ", policyName(p), fewest);
        // Uneven counts are shown as a range, such as "casual 200 to 400".
        if (most != fewest) text += engine::format(" to %d", most);
    }
    return text;
}

}  // namespace

// The Wilson score interval for a share of wins. Unlike the plain normal interval it keeps some
// width at the ends: 0 wins of 10 give 0 to about 0.28, and 5 of 10 give about 0.24 to 0.76.
void wilson(int wins, int n, double* low, double* high) {
    if (n <= 0) {
        *low = 0;
        *high = 1;
        // With no games nothing is known, so the interval is the whole range.
        return;
    }
    // The two-sided 95 % point of the normal distribution.
    constexpr double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
    *low = std::max(0.0, centre - half);
    *high = std::min(1.0, centre + half);
}

// Works in two steps: while the runs are read, the averaged fields of a summary hold sums, and the
// second loop divides them. Reading a summary between the two would give totals.
std::vector<LevelSummary> summarise(const std::vector<RunResult>& runs) {
    std::map<Key, LevelSummary, KeyOrder> byLevel;
    std::map<Key, std::vector<double>, KeyOrder> leftShares;
    for (const RunResult& run : runs) {
        const Key key{run.level, run.rescue, static_cast<int>(run.policy)};
        LevelSummary& s = byLevel[key];
        s.level = run.level;
        s.policy = run.policy;
        s.rescue = run.rescue;
        // The largest value is kept, so a run that reports 0 does not wipe out what the others
        // reported.
        s.goal = std::max(s.goal, run.goal);
        s.movesGiven = std::max(s.movesGiven, run.movesGiven);
        ++s.runs;
        // Counts games in which a rescue was taken, not the number of rescues.
        s.rescues += run.rescues > 0;
        if (run.end == RunResult::End::Won) {
            // Must stay ahead of the win count: zero wins marks the first win, whose moves are
            // taken as they are instead of against the starting value.
            s.fewestLeft = s.wins == 0 ? run.movesLeft : std::min(s.fewestLeft, run.movesLeft);
            ++s.wins;
            s.movesLeft += run.movesLeft;
        } else if (run.end == RunResult::End::Lost) {
            ++s.lost;
            s.targetsLeft += run.targetsLeft;
        } else {
            ++s.broken;
            // Games stopped by the frame limit are a part of the broken ones, not a group beside
            // them.
            s.capped += run.end == RunResult::End::FrameCap;
        }
        // A lost game adds a share of 0 and so still widens the field the best are chosen from,
        // while a broken one is left out. The limit of 1 is for wins with more moves left than the
        // level gave.
        if (!isBroken(run.end) && run.movesGiven > 0)
            leftShares[key].push_back(run.end == RunResult::End::Won
                                          ? std::min(1.0, static_cast<double>(run.movesLeft) / run.movesGiven)
                                          : 0.0);
        s.movesUsed += run.movesUsed;
        s.score += run.score;
        s.scoreToGoal += run.goal > 0 ? static_cast<double>(run.score) / run.goal : 0;
        s.frames += static_cast<double>(run.frames);
    }
    std::vector<LevelSummary> out;
    for (auto& [key, s] : byLevel) {
        // Moves left are averaged over wins and targets left over losses; a group with none keeps
        // its starting value instead of dividing by zero.
        if (s.wins > 0) s.movesLeft /= s.wins;
        if (s.lost > 0) s.targetsLeft /= s.lost;
        s.movesUsed /= s.runs;
        s.score /= s.runs;
        s.scoreToGoal /= s.runs;
        s.frames /= s.runs;
        // Broken games stay in the divisor: 6 won, 3 lost and 1 broken give 0.6.
        s.winRate = static_cast<double>(s.wins) / s.runs;
        wilson(s.wins, s.runs, &s.winLow, &s.winHigh);
        if (auto& shares = leftShares[key]; !shares.empty()) {
            std::sort(shares.begin(), shares.end(), std::greater<>());
            // Rounds up and takes at least one game: 400 games give 20, 30 give 2 and 5 give 1.
            // The small subtraction keeps a rounding error just above a whole number from adding a
            // game.
            const size_t best =
                std::max<size_t>(1, static_cast<size_t>(std::ceil(kBestShare * shares.size() - 1e-9)));
            double sum = 0;
            for (size_t i = 0; i < best; ++i) sum += shares[i];
            // With 40 games the best two count: shares of 0.5 and 0.3 give 0.4.
            s.bestMovesLeft = sum / static_cast<double>(best);
        }
        out.push_back(s);
    }
    return out;
}

std::string speedLine(const Speed& speed) {
    // A tiny lower bound keeps the rates finite when no time was measured; the printed seconds
    // stay as they were.
    const double wall = std::max(speed.wallSeconds, 1e-9);
    return engine::format(
        "%d games, %lld moves in %.1f s with %d jobs: %.0f moves/s, %.2f games/s, %.0f moves per CPU "
        "second\n",
        speed.games, speed.moves, speed.wallSeconds, speed.jobs, speed.moves / wall, speed.games / wall,
        speed.cpuSeconds > 0 ? speed.moves / speed.cpuSeconds : 0.0);
}

std::string reportTable(const std::vector<LevelSummary>& levels) {
    std::string text =
        "level persona rescue  goal moves runs  win%  (95% interval) lost broken rescued  left(min) "
        "best5%left "
        "score/goal  used  frames targets-left(lost)\n";
    for (const LevelSummary& s : levels) {
        // The widths line up with the heading above, so a column must be changed in both places
        // and in the argument list. Shares are multiplied by 100 here.
        text += engine::format(
            "%5d %-7s %-7s %5d %5d %4d %5.1f (%5.1f-%5.1f) %5d %6d %7d %5.1f(%2d) %9.1f%% %10.2f %5.1f %7.0f "
            "%8.1f\n",
            s.level, policyName(s.policy), rescueName(s.rescue), s.goal, s.movesGiven, s.runs,
            100 * s.winRate, 100 * s.winLow, 100 * s.winHigh, s.lost, s.broken, s.rescues, s.movesLeft,
            s.fewestLeft, 100 * s.bestMovesLeft, s.scoreToGoal, s.movesUsed, s.frames, s.targetsLeft);
    }
    return text;
}

// Builds the JSON by hand, with each piece closing the array that the piece before it opened, so
// the order of the pieces is part of the syntax. Rates are written as shares from 0 to 1, not as
// percentages as in the table.
std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs,
                       const Speed& speed, const CurveVerdict& curve) {
    const double wall = std::max(speed.wallSeconds, 1e-9);
    std::string text = engine::format(
        "{\"speed\": {\"games\": %d, \"moves\": %lld, \"jobs\": %d, \"wallSeconds\": %.2f, \"cpuSeconds\": "
        "%.2f, "
        "\"movesPerSecond\": %.1f, \"gamesPerSecond\": %.3f},\n\"levels\": [",
        speed.games, speed.moves, speed.jobs, speed.wallSeconds, speed.cpuSeconds, speed.moves / wall,
        speed.games / wall);
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& s = levels[i];
        text += engine::format(
            "%s\n  {\"level\": %d, \"policy\": \"%s\", \"rescue\": %s, \"goal\": %d, \"moves\": %d, "
            "\"runs\": %d, "
            "\"wins\": %d, \"lost\": %d, \"broken\": %d, \"frameCap\": %d, \"rescued\": %d, \"winRate\": "
            "%.4f, "
            "\"winLow\": %.4f, \"winHigh\": %.4f, \"movesUsed\": %.2f, \"movesLeftOnWin\": %.2f, "
            "\"fewestLeft\": %d, "
            "\"bestMovesLeftShare\": %.4f, \"score\": %.1f, \"scoreToGoal\": %.3f, \"frames\": %.0f, "
            "\"targetsLeftWhenLost\": %.2f}",
            i ? "," : "", s.level, policyName(s.policy), s.rescue ? "true" : "false", s.goal, s.movesGiven,
            s.runs, s.wins, s.lost, s.broken, s.capped, s.rescues, s.winRate, s.winLow, s.winHigh,
            s.movesUsed, s.movesLeft, s.fewestLeft, s.bestMovesLeft, s.score, s.scoreToGoal, s.frames,
            s.targetsLeft);
    }
    // Begins by closing the array before it, so it can only be called while one is open: the first
    // call ends "levels", the second ends "curve".
    auto strings = [&](const char* name, const std::vector<std::string>& lines) {
        text += engine::format("\n],\n\"%s\": [", name);
        for (size_t i = 0; i < lines.size(); ++i)
            text += engine::format("%s\n  \"%s\"", i ? "," : "", escaped(lines[i]).c_str());
    };
    strings("curve", curve.faults);
    strings("curveNotJudged", curve.unjudged);
    text += "\n],\n\"runs\": [";
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunResult& r = runs[i];
        text += engine::format(
            "%s\n  {\"level\": %d, \"seed\": %llu, \"policy\": \"%s\", \"rescue\": %s, \"end\": \"%s\", "
            "\"movesUsed\": %d, \"movesLeft\": %d, \"refused\": %d, \"score\": %d, \"scoreAtEnd\": %d, "
            "\"stars\": %d, "
            "\"targetsLeft\": %d, \"frames\": %lld, \"settles\": %d, \"swipesWhileMoving\": %d, \"offers\": "
            "%d, "
            "\"rescues\": %d, \"hintsSeen\": %d, \"thinkingFrames\": %lld, \"fault\": \"%s\"}",
            i ? "," : "", r.level, static_cast<unsigned long long>(r.seed), policyName(r.policy),
            r.rescue ? "true" : "false", endName(r.end), r.movesUsed, r.movesLeft, r.refused, r.score,
            r.scoreAtEnd, r.stars, r.targetsLeft, static_cast<long long>(r.frames), r.settles, r.eagerSwipes,
            r.offers, r.rescues, r.hintsSeen, static_cast<long long>(r.thinkingFrames),
            escaped(r.fault).c_str());
    }
    // Closes the "runs" array and the outer object.
    text += "\n]}\n";
    return text;
}

// Writes the report for readers: the notes, a table by world, the verdict on the curve, then a
// table with one row per level and rescue setting. An empty plotName leaves the picture out.
std::string reportMarkdown(const std::vector<LevelSummary>& levels, const Speed& speed,
                           const CurveVerdict& curve, const std::string& plotName) {
    std::string text = "# Level difficulty, measured\n\n";
    text +=
        "Figures of the play-tester's personas over every level: `greedy` always takes a best move; `casual` "
        "overlooks some moves, does not always take the best of those it sees and swipes before the pieces "
        "land; `thinker` chooses as `casual` does but looks at the board for 1 to 6 s of game time before "
        "each move; `random` takes any exchange that makes a run. Each plays as on the desktop: out of "
        "moves, "
        "the offer of five more for a video is taken once a level (\"with\" the rescue) or closed "
        "(\"without\"). Win rates carry their 95 % (Wilson) interval. \"Best 5 %\" is the mean share of the "
        "move limit left over the best 5 % of the casual games (a lost game leaves none), which follows how "
        "hard people find a level.\n\n";
    text += "Run: " + speedLine(speed) + "\n";
    if (!levels.empty()) text += "Games a level and rescue setting: " + gamesALevel(levels) + ".\n\n";
    if (!plotName.empty()) text += "![Win rate against level, per persona](" + plotName + ")\n\n";

    text +=
        "## Worlds\n\n| world | persona | rescue | levels | games | broken | mean win % | hardest (win %) | "
        "easiest (win %) |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const WorldFigures& w : worlds(levels))
        text += engine::format("| %d | %s | %s | %d | %d | %d | %.1f | %d (%.1f) | %d (%.1f) |\n", w.world,
                               policyName(w.policy), rescueName(w.rescue), w.levels, w.runs, w.broken,
                               100 * w.meanWin, w.minLevel, 100 * w.minWin, w.maxLevel, 100 * w.maxWin);

    text += "\n## Curve\n\n";
    if (curve.faults.empty()) text += "Every rule of the curve that could be judged holds.\n";
    for (const std::string& fault : curve.faults) text += "- " + fault + "\n";
    if (!curve.unjudged.empty()) {
        text += "\nNot judged:\n\n";
        for (const std::string& line : curve.unjudged) text += "- " + line + "\n";
    }

    const std::vector<Policy> personas = personasIn(levels);
    text +=
        "\n## Levels\n\nWin % of each persona with its 95 % interval.\n\n| level | moves | goal | rescue |";
    // The rule under the heading needs as many cells as the heading: four fixed ones, one per
    // persona and two at the end, so two personas make eight.
    std::string rule = "|---|---|---|---|";
    for (Policy p : personas) {
        text += engine::format(" %s win %% |", policyName(p));
        rule += "---|";
    }
    text += " broken | casual: moves left, best 5 % |\n" + rule + "---|---|\n";
    std::map<std::pair<int, bool>, std::map<int, const LevelSummary*>> rows;
    // The rescue flag is stored negated because false sorts first, which puts the row with the
    // rescue above the one without. The pointers refer into levels.
    for (const LevelSummary& s : levels) rows[{s.level, !s.rescue}][static_cast<int>(s.policy)] = &s;
    for (const auto& [key, byPersona] : rows) {
        // A row exists only because a summary was put into it, so there is always a first one. Its
        // moves and goal stand for the whole row.
        const LevelSummary& first = *byPersona.begin()->second;
        text += engine::format("| %d | %d | %d | %s |", key.first, first.movesGiven, first.goal,
                               rescueName(!key.second));
        int broken = 0;
        for (Policy p : personas) {
            const auto found = byPersona.find(static_cast<int>(p));
            if (found == byPersona.end()) {
                // A persona with no games here still fills its cell, or the later columns would
                // shift to the left.
                text += " – |";
                continue;
            }
            const LevelSummary& s = *found->second;
            // Adds up over the personas, so the column shows the broken games of the whole row.
            broken += s.broken;
            text += engine::format(" %.1f (%.1f–%.1f) |", 100 * s.winRate, 100 * s.winLow, 100 * s.winHigh);
        }
        const auto casual = byPersona.find(static_cast<int>(Policy::Casual));
        // The inner text is a temporary that lives until the whole statement ends, so its pointer
        // stays valid while the outer call reads it.
        text += engine::format(" %d | %s |\n", broken,
                               casual == byPersona.end()
                                   ? "–"
                                   : engine::format("%.1f %%", 100 * casual->second->bestMovesLeft).c_str());
    }
    return text;
}

// Appends the marked section of the old text to the fresh one. When either marker is missing from
// the old text, the fresh text comes back unchanged.
std::string withKeptSection(const std::string& fresh, const std::string& old) {
    const size_t begin = old.find(kKeptSectionBegin);
    if (begin == std::string::npos) return fresh;
    // Searched from the opening marker on, so a closing marker that stands before it is ignored.
    const size_t end = old.find(kKeptSectionEnd, begin);
    if (end == std::string::npos) return fresh;
    // Trailing newlines are removed first so that exactly one blank line precedes the section;
    // otherwise the gap could grow with each rewrite.
    std::string text = fresh;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    text += "\n\n";
    // Both markers are copied along, so the next rewrite finds the section again. With the opening
    // at 100, the closing at 160 and a closing marker of 10 characters, 70 characters are taken.
    text.append(old, begin, end + std::string_view(kKeptSectionEnd).size() - begin);
    return text + "\n";
}

}  // namespace playbot
