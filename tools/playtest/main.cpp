// playtest: plays real levels with bots and reports how hard they are.
//   playtest [--levels 1-12|all] [--seeds 20|casual=400,20 | --games N] [--first-seed N]
//            [--policy greedy,casual,thinker,random|both|all] [--rescue on|off|both | --no-rescue]
//            [--jobs N] [--chunk N] [--assets DIR] [--frame-cap N] [--game-timeout S]
//            [--json] [--report FILE.md] [--check-curve] [--verbose]
//   playtest --check FILE... [--seeds N] [--policy ...]: validates level files and plays them
// --seeds takes a count for every persona, or counts by persona (SeedCounts.h): the casual
// player judges the curve on many games while the slower personas play fewer.
// Exit status 1 when a board invariant broke, play got stuck, a game reached the frame cap or
// a worker died (each is printed with its level, seed, persona, move and board), or with
// --check-curve when the curve breaks a rule; 2 for bad options.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Bot.h"
#include "CheckCommand.h"
#include "CurveCheck.h"
#include "LevelFiles.h"
#include "PlayReport.h"
#include "ReportPlot.h"
#include "Runner.h"
#include "SeedCounts.h"
#include "platform/engine/Log.h"

#ifndef BONBON_DEFAULT_ASSETS
// The build can define its own default; --assets replaces it at run time.
#define BONBON_DEFAULT_ASSETS ""
#endif

namespace {

// Expands "1,3,5-7" to 1, 3, 5, 6, 7 in the order given; a level named twice is added twice. Gives
// false on an empty part, a range that runs backwards, a number outside 1 to 999 or stray text.
// Levels read before a bad part stay in the vector, so the caller must not use it after false.
bool parseLevels(const std::string& text, std::vector<int>* levels) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const long first = std::strtol(part.c_str(), &end, 10);
        long last = first;
        // strtol leaves end at the start when it finds no digits, which also catches the empty
        // part after a trailing comma.
        if (end == part.c_str()) return false;
        if (*end == '-') {
            const char* from = end + 1;
            last = std::strtol(from, &end, 10);
            if (end == from) return false;
        }
        // The test of last against 999 bounds first as well, since first may not exceed last.
        if (*end != '\0' || first < 1 || last < first || last > 999) return false;
        for (long level = first; level <= last; ++level) levels->push_back(static_cast<int>(level));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !levels->empty();
}

// Accepts a number of min or more with nothing after it. On failure *out keeps its old value.
bool parseCount(const char* text, long long min, long long* out) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < min) return false;
    *out = value;
    return true;
}

// Prints to stderr, which keeps stdout for results, and returns 2 so that main can write return
// usage(...). --help prints the same text but returns 0.
int usage(const char* message) {
    std::fprintf(stderr, "playtest: %s\n", message);
    std::fprintf(
        stderr,
        "usage: playtest [--levels 1-12|all] [--seeds 20|casual=400,20 | --games N] [--first-seed 1] "
        "[--policy greedy,casual,thinker,random|both|all] [--rescue on|off|both | --no-rescue] [--jobs N] "
        "[--chunk 8] [--assets DIR] [--frame-cap FRAMES] [--game-timeout SECONDS] [--json] "
        "[--report FILE.md] [--check-curve] [--verbose]\n"
        "       playtest --check FILE... [--seeds 20] [--policy LIST] [--jobs N]\n");
    return 2;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels;
    bool allLevels = false;
    // 0 in games and frameCap means not given, since their options accept nothing below 1.
    long long games = 0, firstSeed = 1, frameCap = 0, chunk = 8, gameTimeout = 900;
    // hardware_concurrency() may return 0 when the number is not known.
    long long jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<playbot::Policy> policies = {playbot::Policy::Greedy, playbot::Policy::Casual};
    std::vector<bool> rescues = {true};
    playbot::SeedCounts seeds;
    std::string assets = BONBON_DEFAULT_ASSETS, reportPath;
    bool json = false, verbose = false, checkCurve = false;
    std::vector<std::string> checkFiles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last fails its own test and falls through to the
        // final else, which reports it as incomplete.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage("plays levels with the bot's personas and prints a difficulty table");
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--check-curve") {
            checkCurve = true;
        } else if (arg == "--levels" && hasValue) {
            const std::string list = argv[++i];
            // A later --levels replaces an earlier one instead of adding to it.
            levels.clear();
            allLevels = list == "all";
            if (!allLevels && !parseLevels(list, &levels))
                return usage("--levels takes all or a list like 1-12 or 1,3,5-7");
        } else if (arg == "--seeds" && hasValue) {
            // The current fallback is passed in, so "--seeds 30 --seeds casual=400" leaves the
            // other personas at 30. Persona counts from the earlier option are dropped.
            const auto counts = playbot::seedCountsFromList(argv[++i], seeds.fallback);
            if (!counts)
                return usage("--seeds takes a count of 1 or more, or counts by persona like casual=400,20");
            seeds = *counts;
        } else if (arg == "--games" && hasValue) {
            if (!parseCount(argv[++i], 1, &games)) return usage("--games takes a count of 1 or more");
        } else if (arg == "--first-seed" && hasValue) {
            if (!parseCount(argv[++i], 0, &firstSeed)) return usage("--first-seed takes a number");
        } else if (arg == "--frame-cap" && hasValue) {
            if (!parseCount(argv[++i], 1, &frameCap)) return usage("--frame-cap takes a frame count");
        } else if (arg == "--jobs" && hasValue) {
            // The upper limit, as with --chunk and --game-timeout, also keeps the value within the
            // int it is cast to later.
            if (!parseCount(argv[++i], 1, &jobs) || jobs > 1024)
                return usage("--jobs takes a count of 1 to 1024");
        } else if (arg == "--chunk" && hasValue) {
            if (!parseCount(argv[++i], 1, &chunk) || chunk > 1000000)
                return usage("--chunk takes a count of 1 or more");
        } else if (arg == "--game-timeout" && hasValue) {
            if (!parseCount(argv[++i], 0, &gameTimeout) || gameTimeout > 86400)
                return usage("--game-timeout takes seconds (0 for none)");
        } else if (arg == "--policy" && hasValue) {
            const auto list = playbot::policiesFromList(argv[++i]);
            if (!list)
                return usage(
                    "--policy takes a comma list of greedy, casual, thinker and random (or both, all)");
            policies = *list;
        } else if (arg == "--no-rescue") {
            rescues = {false};
        } else if (arg == "--rescue" && hasValue) {
            const std::string how = argv[++i];
            if (how == "on")
                rescues = {true};
            else if (how == "off")
                rescues = {false};
            else if (how == "both")
                rescues = {true, false};
            else
                return usage("--rescue takes on, off or both");
        } else if (arg == "--check" && hasValue) {
            // Takes arguments up to the next one that starts with "--", so a level file whose name
            // starts that way cannot be given directly. A further --check adds to the same list.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                checkFiles.push_back(argv[++i]);
            if (checkFiles.empty()) return usage("--check takes level files");
        } else if (arg == "--report" && hasValue) {
            reportPath = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    std::error_code ec;
    // The error_code form gives false for a path that cannot be looked up, where the plain form
    // could throw.
    if (assets.empty() || !std::filesystem::is_directory(std::filesystem::path(assets) / "res", ec))
        return usage(("no asset root at '" + assets + "' (pass --assets DIR)").c_str());
    // The game resolves file names against its asset root from other directories than ours.
    assets = std::filesystem::absolute(assets, ec).lexically_normal().string();
    // Check mode does its own run and supplies the exit status. --levels, --games, --rescue,
    // --json, --report and --check-curve are not handed on to it.
    if (!checkFiles.empty()) {
        playbot::CheckOptions check;
        check.runner.assetRoot = assets;
        check.runner.jobs = static_cast<int>(jobs);
        check.runner.chunk = static_cast<int>(chunk);
        check.runner.gameTimeoutSeconds = static_cast<int>(gameTimeout);
        check.runner.verbose = verbose;
        // 0 means the option was not given, and the default from BotOptions stays.
        if (frameCap > 0) check.runner.bot.frameCap = frameCap;
        check.seeds = seeds;
        check.firstSeed = firstSeed;
        check.policies = policies;
        return playbot::runCheck(checkFiles, check);
    }
    if (allLevels) {
        levels = playbot::shippedLevels(assets);
        if (levels.empty()) return usage(("no level files under '" + assets + "/res/Level'").c_str());
    }
    if (levels.empty()) levels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // At least that many games in all, spread evenly over levels and policies.
    const long long perSeed = static_cast<long long>(levels.size() * policies.size() * rescues.size());
    // --games replaces what --seeds gave, counts for named personas included.
    if (games > 0) seeds = playbot::SeedCounts{(games + perSeed - 1) / perSeed, {}};
    // Counted before the list is built, since each game becomes an entry in memory. The defaults
    // give 20 seeds * 12 levels for each of 2 policies, 480 games.
    long long total = 0;
    for (playbot::Policy policy : policies)
        total += seeds.forPolicy(policy) * static_cast<long long>(levels.size() * rescues.size());
    if (total > 100000000) return usage("too many games");

    // Level by level, each persona's seeds in a row: a worker's chunk stays on one level.
    std::vector<playbot::Game> list;
    // Each combination starts again at firstSeed, so personas and rescue settings meet the same
    // seeds. The position in this list is the index under which runGames files the result.
    for (int level : levels)
        for (bool rescue : rescues)
            for (playbot::Policy policy : policies)
                for (long long s = 0; s < seeds.forPolicy(policy); ++s)
                    list.push_back({level, static_cast<uint64_t>(firstSeed + s), policy, rescue});

    playbot::RunnerOptions options;
    options.assetRoot = assets;
    options.jobs = static_cast<int>(jobs);
    options.chunk = static_cast<int>(chunk);
    options.gameTimeoutSeconds = static_cast<int>(gameTimeout);
    options.verbose = verbose;
    if (frameCap > 0) options.bot.frameCap = frameCap;
    // Comes back once each game has a result or a fault, so out.runs[i] belongs to list[i].
    const playbot::RunnerOutput out = playbot::runGames(list, options);

    playbot::Speed speed;
    speed.games = static_cast<int>(list.size());
    speed.jobs = options.jobs;
    speed.wallSeconds = out.wallSeconds;
    speed.cpuSeconds = out.cpuSeconds;
    int broken = 0, capped = 0;
    std::string brokenList;
    for (size_t i = 0; i < out.runs.size(); ++i) {
        const playbot::RunResult& run = out.runs[i];
        // Stands before the continue so that the moves of unbroken games are counted too.
        speed.moves += run.movesUsed;
        if (!playbot::isBroken(run.end)) continue;
        ++broken;
        // Games at the frame cap are counted within broken, not beside it.
        capped += run.end == playbot::RunResult::End::FrameCap;
        std::string context;
        // Statics carry over between the games of one process, so repeating a fault may take the
        // games before it as well. With i = 13 and first = 8 this is game 6 of a process that
        // began with list[8].
        if (const size_t first = out.firstOfProcess[i]; first != i)
            context = engine::format(" (game %zu of its process, which began with level %d seed %llu %s)",
                                     i - first + 1, list[first].level,
                                     static_cast<unsigned long long>(list[first].seed),
                                     playbot::policyName(list[first].policy));
        // The full fault and the board go to stderr, so they do not mix with the JSON on stdout.
        std::fprintf(stderr, "level %d, seed %llu, %s%s, move %d: %s: %s%s\n%s", run.level,
                     static_cast<unsigned long long>(run.seed), playbot::policyName(run.policy),
                     run.rescue ? "" : " without the rescue", run.faultMove + 1, playbot::endName(run.end),
                     run.fault.c_str(), context.c_str(), run.board.c_str());
        // A shorter copy for the end of the table output, cut to the first line of the fault to
        // keep one line a game.
        brokenList += engine::format("  level %d seed %llu %s%s: %s: %s\n", run.level,
                                     static_cast<unsigned long long>(run.seed),
                                     playbot::policyName(run.policy), run.rescue ? "" : " without the rescue",
                                     playbot::endName(run.end), firstLine(run.fault).c_str());
    }

    const auto summaries = playbot::summarise(out.runs);
    // Worked out even without --check-curve, because the JSON and the report take the verdict too.
    // The option decides whether the table output shows it and whether it affects the exit status.
    const playbot::CurveVerdict curve = playbot::checkCurve(summaries);
    if (json) {
        // Nothing else is printed to stdout here in this mode, so a program can parse the output.
        std::fputs(playbot::reportJson(summaries, out.runs, speed, curve).c_str(), stdout);
    } else {
        std::fputs(playbot::reportTable(summaries).c_str(), stdout);
        if (checkCurve) {
            if (curve.faults.empty())
                std::printf("curve: every rule that could be judged holds\n");
            else
                std::printf("curve: %zu rules broken\n", curve.faults.size());
            for (const std::string& fault : curve.faults) std::printf("  %s\n", fault.c_str());
            for (const std::string& line : curve.unjudged) std::printf("  not judged: %s\n", line.c_str());
        }
        std::fputs(playbot::speedLine(speed).c_str(), stdout);
        if (broken > 0)
            std::printf("%d broken games, %d at the frame cap:\n%s", broken, capped, brokenList.c_str());
    }
    if (!reportPath.empty()) {
        namespace fs = std::filesystem;
        const fs::path report(reportPath);
        // The plot lies beside the report under the same name: curve.md gets curve.png. That is
        // why the report is given just the file name.
        const fs::path plot = fs::path(report).replace_extension(".png");
        std::string error;
        const bool drawn = playbot::drawPlot(summaries, plot.string(), &error);
        // A failed plot does not stop the run; the report is still written, without a plot name.
        if (!drawn)
            std::fprintf(stderr, "playtest: no plot at %s: %s\n", plot.string().c_str(), error.c_str());
        std::string previous;
        // The old report must be read before the ofstream below opens, since opening empties the
        // file. Where there is no old report, previous stays empty.
        if (std::ifstream before(report, std::ios::binary); before)
            previous.assign(std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>());
        std::ofstream file(report, std::ios::binary);
        file << playbot::withKeptSection(
            playbot::reportMarkdown(summaries, speed, curve, drawn ? plot.filename().string() : ""),
            previous);
        // Flushing brings out write errors that would otherwise surface in the destructor, where
        // they go unnoticed. Status 2 here takes precedence over the 1 for broken games.
        if (!file.flush()) {
            std::fprintf(stderr, "playtest: cannot write %s\n", reportPath.c_str());
            return 2;
        }
    }
    // Broken games fail the run with or without --check-curve; faults of the curve need the
    // option.
    if (broken > 0) return 1;
    return checkCurve && !curve.faults.empty() ? 1 : 0;
}
