#include "CurveCheck.h"

#include <map>
#include <string>

#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kLevelsAWorld = 48;
constexpr int kGentleLevels = 8;
constexpr double kGentleWins = 0.95;
constexpr double kFewestWins = 0.15;
constexpr double kThinkerShare = 0.5;
constexpr int kRandomBefore = 25;
constexpr int kRandomGames = 1000;

std::string percent(double share) { return engine::format("%.1f %%", 100 * share); }

using ByLevel = std::map<int, const LevelSummary*>;

ByLevel of(const std::vector<LevelSummary>& levels, Policy policy, bool rescue) {
    ByLevel out;
    for (const LevelSummary& s : levels)
        if (s.policy == policy && s.rescue == rescue && s.runs > 0) out[s.level] = &s;
    return out;
}

void checkCasual(const ByLevel& byLevel, const std::string& setting, std::vector<std::string>& faults) {
    auto win = [&](int level) {
        const auto found = byLevel.find(level);
        return found == byLevel.end() ? -1.0 : found->second->winRate;
    };
    auto fault = [&](const std::string& text) { faults.push_back(setting + text); };
    for (const auto& [level, s] : byLevel) {
        if (level <= kGentleLevels && s->winRate < kGentleWins)
            fault(engine::format("level %d: won %s, below %s for the first %d levels", level,
                                 percent(s->winRate).c_str(), percent(kGentleWins).c_str(), kGentleLevels));
        if (s->winRate < kFewestWins)
            fault(engine::format("level %d: won %s, below %s (unfair)", level, percent(s->winRate).c_str(),
                                 percent(kFewestWins).c_str()));
        if (level > kGentleLevels && s->wins == s->runs)
            fault(engine::format("level %d: won every time", level));
        // Two rises in a row, within one world: level - 2 < level - 1 < level in difficulty.
        const bool sameWorld = (level - 3) / kLevelsAWorld == (level - 1) / kLevelsAWorld;
        if (sameWorld && win(level - 2) >= 0 && win(level - 1) >= 0 && win(level - 1) < win(level - 2) &&
            s->winRate < win(level - 1))
            fault(engine::format(
                "levels %d and %d are each harder than the one before: no relief after level %d", level - 1,
                level, level - 1));
    }
    const int highest = byLevel.empty() ? 0 : byLevel.rbegin()->first;
    for (int first = 1; first <= highest; first += kLevelsAWorld) {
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
        if (casual.empty()) verdict.unjudged.push_back(setting + "no casual games: the curve is not judged");
        checkCasual(casual, setting, verdict.faults);

        if (thinker.empty() || casual.empty())
            verdict.unjudged.push_back(setting +
                                       "no thinker and casual games of one level: time traps are not judged");
        for (const auto& [level, t] : thinker) {
            const auto c = casual.find(level);
            if (c == casual.end()) continue;
            if (t->winRate < kThinkerShare * c->second->winRate)
                verdict.faults.push_back(setting +
                                         engine::format("level %d: the thinker won %s, below half the casual "
                                                        "player's %s (a time trap)",
                                                        level, percent(t->winRate).c_str(),
                                                        percent(c->second->winRate).c_str()));
        }

        bool randomEarly = false;
        for (const auto& [level, r] : random) {
            if (level >= kRandomBefore) continue;
            randomEarly = true;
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
