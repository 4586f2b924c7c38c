/*
 * Judges win rates against fixed difficulty rules, once for games with the rescue and once
 * without. checkCurve sorts the summaries of one setting into a map for each player, keyed by
 * level. The casual map goes through checkCasual and, world by world, checkSawTooth; the thinker
 * and random maps are judged in checkCurve itself. Broken rules land in the verdict's faults,
 * rules with too few games in unjudged. The maps point into the caller's vector, so it must not
 * change meanwhile.
 */
#include "CurveCheck.h"

#include <algorithm>
#include <map>
#include <string>

#include "board/ProgressRecord.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = ProgressRecord::kLevelsPerWorld;
constexpr int kGentleLevels = 8;
constexpr double kGentleWins = 0.95;
constexpr double kFewestWins = 0.15;
constexpr int kShortestClimb = 3, kLongestClimb = 6;
constexpr double kRelief = 0.15;
constexpr double kThinkerShare = 0.5;
// Exclusive bound: level 24 is the last one the random player is judged on.
constexpr int kRandomBefore = 25;
constexpr int kRandomGames = 1000;

std::string percent(double share) { return engine::format("%.1f %%", 100 * share); }

using ByLevel = std::map<int, const LevelSummary*>;

// Keeps one summary a level for this player and setting; should a level come twice, the later one
// stands. Summaries without runs are dropped, so a level found in the map has games behind its win
// rate.
ByLevel of(const std::vector<LevelSummary>& levels, Policy policy, bool rescue) {
    ByLevel out;
    for (const LevelSummary& s : levels)
        if (s.policy == policy && s.rescue == rescue && s.runs > 0) out[s.level] = &s;
    return out;
}

// Levels first..last of one world climb in runs of kShortestClimb..kLongestClimb levels, each
// won less often than the one before, and each run is followed by a relief won at least
// kRelief more often than the run's last level. A run with a level missing on either side is
// not measured; a relief is judged wherever both its levels were played.
template <typename Win, typename Fault>
void checkSawTooth(const Win& win, int first, int last, const Fault& fault) {
    // The first level needs no relief before it to start a run, so its run can be measured as long
    // as that level was played.
    int runStart = first;
    bool startKnown = true;
    // Called only with an `end` that was played and closes a run. A run that began after a gap has
    // startKnown false, as its true length is unknown.
    auto measure = [&](int end) {
        const int length = end - runStart + 1;
        if (startKnown && (length < kShortestClimb || length > kLongestClimb))
            fault(engine::format("levels %d to %d climb over %d level%s: a climb is %d to %d levels",
                                 runStart, end, length, length == 1 ? "" : "s", kShortestClimb,
                                 kLongestClimb));
    };
    if (win(first) < 0) startKnown = false;
    for (int level = first + 1; level <= last; ++level) {
        const double now = win(level), before = win(level - 1);
        // `win` gives a negative rate for a level not played. The run restarts here with an
        // unknown start, and only the next rise makes lengths measurable again.
        if (now < 0 || before < 0) {
            runStart = level;
            startKnown = false;
            continue;
        }
        // A strictly lower rate carries the climb on; an equal one ends it and, with a gain of 0,
        // is reported as no relief. With rates 0.80, 0.70, 0.60, 0.78 from level 9 on, levels 9 to
        // 11 make a climb of 3, and the gain of 0.18 at level 12 is relief enough.
        if (now < before) continue;
        if (now - before < kRelief)
            fault(engine::format(
                "level %d (won %s) after level %d (%s): neither harder nor a relief of %.0f points", level,
                percent(now).c_str(), level - 1, percent(before).c_str(), 100 * kRelief));
        measure(level - 1);
        runStart = level;
        startKnown = true;
    }
    // No rise follows the last level, so its run is closed here. In a world played only in part
    // the last level is missing, and the final run stays unmeasured.
    if (win(last) >= 0) measure(last);
}

void checkCasual(const ByLevel& byLevel, bool rescue, const std::string& setting,
                 std::vector<std::string>& faults) {
    // -1 marks a level without games; each comparison of rates below and in checkSawTooth tests
    // for a negative rate first.
    auto win = [&](int level) {
        const auto found = byLevel.find(level);
        return found == byLevel.end() ? -1.0 : found->second->winRate;
    };
    auto fault = [&](const std::string& text) { faults.push_back(setting + text); };
    for (const auto& [level, s] : byLevel) {
        if (level <= kGentleLevels && s->winRate < kGentleWins)
            fault(engine::format("level %d: won %s, below %s for the first %d levels", level,
                                 percent(s->winRate).c_str(), percent(kGentleWins).c_str(), kGentleLevels));
        if (rescue && s->winRate < kFewestWins)
            fault(engine::format("level %d: won %s, below %s (unfair)", level, percent(s->winRate).c_str(),
                                 percent(kFewestWins).c_str()));
        if (level > kGentleLevels && s->wins == s->runs)
            fault(engine::format("level %d: won every time", level));
    }
    // Played levels may have gaps, so the worlds are walked up to the highest one; without casual
    // games this is 0 and no world is looked at.
    const int highest = byLevel.empty() ? 0 : byLevel.rbegin()->first;
    for (int first = 1; first <= highest; first += kLevelsAWorld) {
        // The gentle levels are all nearly always won: the climbs begin after them.
        checkSawTooth(win, std::max(first, kGentleLevels + 1), first + kLevelsAWorld - 1, fault);
        // Worlds count from 0 here: first = 1 gives world 0.
        const int last = first + kLevelsAWorld - 1, world = (first - 1) / kLevelsAWorld;
        if (win(first) >= 0 && win(last) >= 0 && win(last) >= win(first))
            fault(engine::format("world %d ends (level %d, won %s) no harder than it began (level %d, %s)",
                                 world, last, percent(win(last)).c_str(), first,
                                 percent(win(first)).c_str()));
        if (first > 1 && win(first) >= 0 && win(first - 1) >= 0 && win(first) <= win(first - 1))
            fault(engine::format(
                "world %d opens (level %d, won %s) no easier than world %d ended (level %d, %s)", world,
                first, percent(win(first)).c_str(), world - 1, first - 1, percent(win(first - 1)).c_str()));
    }
}

}  // namespace

CurveVerdict checkCurve(const std::vector<LevelSummary>& levels) {
    CurveVerdict verdict;
    for (bool rescue : {true, false}) {
        bool present = false;
        for (const LevelSummary& s : levels) present = present || (s.rescue == rescue && s.runs > 0);
        if (!present) continue;
        const std::string setting = rescue ? "with the rescue: " : "without the rescue: ";
        for (const LevelSummary& s : levels)
            if (s.rescue == rescue && s.broken > 0)
                verdict.faults.push_back(setting + engine::format("level %d: %d %s games broke", s.level,
                                                                  s.broken, policyName(s.policy)));

        const ByLevel casual = of(levels, Policy::Casual, rescue);
        const ByLevel thinker = of(levels, Policy::Thinker, rescue);
        const ByLevel random = of(levels, Policy::Random, rescue);
        // With an empty map checkCasual adds no fault, so this note is what tells that the curve
        // was not judged.
        if (casual.empty()) verdict.unjudged.push_back(setting + "no casual games: the curve is not judged");
        checkCasual(casual, rescue, setting, verdict.faults);

        if (thinker.empty() || casual.empty())
            verdict.unjudged.push_back(setting +
                                       "no thinker and casual games of one level: time traps are not judged");
        for (const auto& [level, t] : thinker) {
            const auto c = casual.find(level);
            if (c == casual.end()) continue;
            // Casual wins of 60 % give a half of 30 %. A thinker at 20 % is then a fault when
            // winHigh is 28 %, and left unjudged when it is 35 %.
            const double half = kThinkerShare * c->second->winRate;
            if (t->winRate >= half) continue;
            // A few thinker games below half may be chance: a trap is one the interval shows.
            if (t->winHigh < half)
                verdict.faults.push_back(setting +
                                         engine::format("level %d: the thinker won %s, below half the casual "
                                                        "player's %s (a time trap)",
                                                        level, percent(t->winRate).c_str(),
                                                        percent(c->second->winRate).c_str()));
            else
                verdict.unjudged.push_back(
                    setting +
                    engine::format("level %d: the thinker won %s of %d games, below half the casual "
                                   "player's %s but within the chance of so few: whether it is a time "
                                   "trap is not judged",
                                   level, percent(t->winRate).c_str(), t->runs,
                                   percent(c->second->winRate).c_str()));
        }

        bool randomEarly = false;
        for (const auto& [level, r] : random) {
            if (level >= kRandomBefore) continue;
            randomEarly = true;
            // One win settles the rule however few the games were; their number matters only when
            // there is none.
            if (r->wins > 0) continue;
            if (r->runs >= kRandomGames)
                verdict.faults.push_back(
                    setting +
                    engine::format("level %d: the random player won none of %d games", level, r->runs));
            else
                verdict.unjudged.push_back(
                    setting +
                    engine::format("level %d: the random player won none of %d games, fewer than %d: "
                                   "whether it never wins is not judged",
                                   level, r->runs, kRandomGames));
        }
        if (!randomEarly)
            verdict.unjudged.push_back(
                setting +
                engine::format("no random games before level %d: its wins are not judged", kRandomBefore));
    }
    return verdict;
}

}  // namespace playbot
