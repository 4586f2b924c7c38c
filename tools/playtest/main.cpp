// playtest: plays real levels with the greedy bot and reports how hard they are.
//   playtest --levels 1-12 --seeds 20 [--first-seed N] [--assets DIR] [--frame-cap N] [--json] [--verbose]
// Exit status 1 when a board invariant broke or play got stuck (the level, seed, move and
// board are printed).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Bot.h"
#include "PlayReport.h"

#ifndef BONBON_DEFAULT_ASSETS
#define BONBON_DEFAULT_ASSETS ""
#endif

namespace {

bool parseLevels(const std::string& text, std::vector<int>* levels) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const long first = std::strtol(part.c_str(), &end, 10);
        long last = first;
        if (end == part.c_str()) return false;
        if (*end == '-') {
            const char* from = end + 1;
            last = std::strtol(from, &end, 10);
            if (end == from) return false;
        }
        if (*end != '\0' || first < 1 || last < first || last > 999) return false;
        for (long level = first; level <= last; ++level) levels->push_back(static_cast<int>(level));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !levels->empty();
}

bool parseCount(const char* text, long long min, long long* out) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < min) return false;
    *out = value;
    return true;
}

int usage(const char* message) {
    std::fprintf(stderr, "playtest: %s\n", message);
    std::fprintf(stderr,
                 "usage: playtest [--levels 1-12] [--seeds 20] [--first-seed 1] [--assets DIR] "
                 "[--frame-cap FRAMES] [--json] [--verbose]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels;
    long long seeds = 20, firstSeed = 1, frameCap = 0;
    std::string assets = BONBON_DEFAULT_ASSETS;
    bool json = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage("plays levels with a greedy bot and prints a difficulty table");
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--levels" && hasValue) {
            if (!parseLevels(argv[++i], &levels)) return usage("--levels takes a list like 1-12 or 1,3,5-7");
        } else if (arg == "--seeds" && hasValue) {
            if (!parseCount(argv[++i], 1, &seeds)) return usage("--seeds takes a count of 1 or more");
        } else if (arg == "--first-seed" && hasValue) {
            if (!parseCount(argv[++i], 0, &firstSeed)) return usage("--first-seed takes a number");
        } else if (arg == "--frame-cap" && hasValue) {
            if (!parseCount(argv[++i], 1, &frameCap)) return usage("--frame-cap takes a frame count");
        } else if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (levels.empty()) levels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::error_code ec;
    if (assets.empty() || !std::filesystem::is_directory(std::filesystem::path(assets) / "res", ec))
        return usage(("no asset root at '" + assets + "' (pass --assets DIR)").c_str());

    playbot::BotOptions options;
    if (frameCap > 0) options.frameCap = frameCap;

    std::vector<playbot::RunResult> runs;
    bool broken = false;
    {
        playbot::PlaySession session(assets, verbose);
        for (int level : levels) {
            for (long long s = 0; s < seeds; ++s) {
                playbot::RunResult run = playbot::playLevel(level, static_cast<uint64_t>(firstSeed + s), options);
                if (verbose)
                    std::fprintf(stderr, "level %d seed %llu: %s, %d moves used, %d left, score %d/%d, %lld frames\n",
                                 level, static_cast<unsigned long long>(run.seed), playbot::endName(run.end),
                                 run.movesUsed, run.movesLeft, run.score, run.goal, static_cast<long long>(run.frames));
                if (!run.fault.empty()) {
                    std::fprintf(stderr, "level %d, seed %llu, move %d: %s: %s\n%s", level,
                                 static_cast<unsigned long long>(run.seed), run.faultMove + 1,
                                 playbot::endName(run.end), run.fault.c_str(), run.board.c_str());
                }
                broken = broken || run.end == playbot::RunResult::End::Fault || run.end == playbot::RunResult::End::Stuck;
                runs.push_back(std::move(run));
            }
        }
    }

    const auto summaries = playbot::summarise(runs);
    std::fputs((json ? playbot::reportJson(summaries, runs) : playbot::reportTable(summaries)).c_str(), stdout);
    return broken ? 1 : 0;
}
