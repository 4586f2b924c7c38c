#include "PlayReport.h"

#include <algorithm>
#include <map>

#include "platform/engine/Log.h"

namespace playbot {

std::vector<LevelSummary> summarise(const std::vector<RunResult>& runs) {
    std::map<int, LevelSummary> byLevel;
    for (const RunResult& run : runs) {
        LevelSummary& s = byLevel[run.level];
        s.level = run.level;
        s.goal = std::max(s.goal, run.goal);
        s.movesGiven = std::max(s.movesGiven, run.movesGiven);
        ++s.runs;
        if (run.end == RunResult::End::Won) {
            s.fewestLeft = s.wins == 0 ? run.movesLeft : std::min(s.fewestLeft, run.movesLeft);
            ++s.wins;
            s.movesLeft += run.movesLeft;
        } else if (run.end == RunResult::End::Lost) {
            ++s.lost;
            s.targetsLeft += run.targetsLeft;
        } else {
            ++s.other;
        }
        s.movesUsed += run.movesUsed;
        s.score += run.score;
        s.scoreToGoal += run.goal > 0 ? static_cast<double>(run.score) / run.goal : 0;
        s.stars += run.stars;
        s.frames += static_cast<double>(run.frames);
    }
    std::vector<LevelSummary> out;
    for (auto& [level, s] : byLevel) {
        if (s.wins > 0) s.movesLeft /= s.wins;
        if (s.lost > 0) s.targetsLeft /= s.lost;
        s.movesUsed /= s.runs;
        s.score /= s.runs;
        s.scoreToGoal /= s.runs;
        s.stars /= s.runs;
        s.frames /= s.runs;
        out.push_back(s);
    }
    return out;
}

std::string reportTable(const std::vector<LevelSummary>& levels) {
    std::string text =
        "level  goal moves runs  win%  lost other  used  left(min)  score  score/goal stars  frames  targets-left(lost)\n";
    for (const LevelSummary& s : levels) {
        text += engine::format("%5d %5d %5d %4d %5.0f %5d %5d %5.1f %5.1f(%2d) %6.0f %8.2f %7.2f %7.0f %8.1f\n", s.level,
                               s.goal, s.movesGiven, s.runs, 100.0 * s.wins / std::max(1, s.runs), s.lost, s.other,
                               s.movesUsed, s.movesLeft, s.fewestLeft, s.score, s.scoreToGoal, s.stars, s.frames,
                               s.targetsLeft);
    }
    return text;
}

std::string reportJson(const std::vector<LevelSummary>& levels, const std::vector<RunResult>& runs) {
    std::string text = "{\"levels\": [";
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& s = levels[i];
        text += engine::format(
            "%s\n  {\"level\": %d, \"goal\": %d, \"moves\": %d, \"runs\": %d, \"wins\": %d, \"lost\": %d, "
            "\"other\": %d, \"winRate\": %.3f, \"movesUsed\": %.2f, \"movesLeft\": %.2f, \"fewestLeft\": %d, "
            "\"score\": %.1f, \"scoreToGoal\": %.3f, \"stars\": %.2f, \"frames\": %.0f, \"targetsLeftWhenLost\": %.2f}",
            i ? "," : "", s.level, s.goal, s.movesGiven, s.runs, s.wins, s.lost, s.other,
            static_cast<double>(s.wins) / std::max(1, s.runs), s.movesUsed, s.movesLeft, s.fewestLeft, s.score,
            s.scoreToGoal, s.stars, s.frames, s.targetsLeft);
    }
    text += "\n], \"runs\": [";
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunResult& r = runs[i];
        std::string fault;
        for (char c : r.fault) {
            if (c == '"' || c == '\\') fault += '\\';
            fault += c;
        }
        text += engine::format(
            "%s\n  {\"level\": %d, \"seed\": %llu, \"end\": \"%s\", \"movesUsed\": %d, \"movesLeft\": %d, "
            "\"refused\": %d, \"score\": %d, \"stars\": %d, \"targetsLeft\": %d, \"frames\": %lld, \"settles\": %d, \"fault\": \"%s\"}",
            i ? "," : "", r.level, static_cast<unsigned long long>(r.seed), endName(r.end), r.movesUsed, r.movesLeft,
            r.refused, r.score, r.stars, r.targetsLeft, static_cast<long long>(r.frames), r.settles, fault.c_str());
    }
    text += "\n]}\n";
    return text;
}

}  // namespace playbot
