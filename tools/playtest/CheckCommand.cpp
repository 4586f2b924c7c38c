/*
 * Judges level files one at a time and then, if there are several, as a set. Each file must pass
 * the file check and the opening check before the bot plays it, and a failure at either skips the
 * rest for that file but not for the others. The checks run in fresh processes and hand back text,
 * where an empty string means the process died. The casual player's results are kept by level
 * number along the way, because the pacing check on the set needs them.
 */
#include "CheckCommand.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "LevelCheck.h"
#include "OpeningCheck.h"
#include "PacingCheck.h"
#include "PlayReport.h"
#include "VarietyCheck.h"
#include "board/Constants.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace fs = std::filesystem;

namespace {

constexpr int kOtherNamesPlayAs = 13;

// The shipped asset root seen through links, with one level file put in its place.
class OverlayRoot {
public:
    // Builds the root in a new temporary directory. The level folder is a real directory holding
    // one link per level, so a single level can be swapped without touching the shipped files. Any
    // early failure leaves ok() false.
    OverlayRoot(const std::string& assetRoot, const std::string& file, int level) {
        std::error_code ec;
        std::string dir = (fs::temp_directory_path(ec) / "bonbon-check-XXXXXX").string();
        if (!mkdtemp(dir.data())) return;
        dir_ = dir;
        const fs::path res = fs::path(assetRoot) / "res", ours = fs::path(dir_) / "res";
        const fs::path levels = ours / fs::path(levelPath).parent_path();
        fs::create_directories(levels, ec);
        for (fs::directory_iterator it(res, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() != levels.filename())
                fs::create_symlink(fs::absolute(it->path()), ours / it->path().filename(), ec);
        for (fs::directory_iterator it(res / levels.filename(), ec), end; !ec && it != end; it.increment(ec))
            fs::create_symlink(fs::absolute(it->path()), levels / it->path().filename(), ec);
        const fs::path target = levels / (std::to_string(level) + ".json");
        // The link has to go first: copy_file refuses a target that exists, and writing through
        // the link would change the shipped level.
        fs::remove(target, ec);
        ok_ = fs::copy_file(file, target, ec) && !ec;
    }
    ~OverlayRoot() {
        std::error_code ec;
        // Removes the links themselves, not what they point to.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    OverlayRoot(const OverlayRoot&) = delete;
    OverlayRoot& operator=(const OverlayRoot&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    bool ok_ = false;
};

}  // namespace

// "7.json" gives 7 and "120.json" gives 120, while "0", "007", "1234" and "boss" all give the
// fallback. At most three digits reach stoi, so it cannot overflow.
int levelOfFile(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    if (stem.empty() || stem.size() > 3 || stem[0] == '0') return kOtherNamesPlayAs;
    for (char c : stem)
        if (c < '0' || c > '9') return kOtherNamesPlayAs;
    return std::stoi(stem);
}

// Returns 0 only if every file passes and no game breaks, and the set, if there is one, passes
// too; otherwise 1.
int runCheck(const std::vector<std::string>& files, const CheckOptions& options) {
    int status = 0;
    std::map<int, LevelSummary> casual;
    for (const std::string& file : files) {
        const int level = levelOfFile(file);
        const std::string verdict = inFreshProcess([&] {
            // Success needs a word of its own, since an empty answer already stands for a crash.
            std::string text;
            for (const std::string& problem : checkLevelFile(file, level)) text += problem + "\n";
            return text.empty() ? std::string("ok\n") : text;
        });
        std::printf("%s (as level %d): ", file.c_str(), level);
        if (verdict.empty()) {
            std::printf("the check itself crashed\n");
            status = 1;
            continue;
        }
        if (verdict != "ok\n") {
            std::printf("refused\n");
            size_t start = 0;
            for (size_t end; (end = verdict.find('\n', start)) != std::string::npos; start = end + 1)
                std::printf("  %s\n", verdict.substr(start, end - start).c_str());
            status = 1;
            continue;
        }
        // Lives to the end of this pass of the loop, so the directory outlasts the opening check
        // and all the games that read from it.
        OverlayRoot root(options.runner.assetRoot, file, level);
        if (!root.ok()) {
            std::printf("sound, but no asset root could be set up to play it\n");
            status = 1;
            continue;
        }
        const std::string opening = inFreshProcess([&] {
            const OpeningCount count = countHintlessOpenings(
                root.path(), level, static_cast<uint64_t>(options.firstSeed), kOpeningSeeds);
            if (!count.failure.empty()) return count.failure + "\n";
            if (tooManyHintless(count))
                return engine::format(
                    "the board opens with no move on its plain cells on %d of %d seeds (more than "
                    "1 %%): the hint finds nothing and the shuffle comes first\n",
                    count.withoutHint, count.seeds);
            return std::string("ok\n");
        });
        if (opening != "ok\n") {
            std::printf("refused\n  %s",
                        opening.empty() ? "the opening check itself crashed\n" : opening.c_str());
            status = 1;
            continue;
        }
        std::printf("sound\n");
        std::vector<Game> games;
        // With first seed 1 and three seeds for a policy, that policy plays seeds 1, 2 and 3;
        // policies share the same starting seed.
        for (Policy policy : options.policies)
            for (long long s = 0; s < options.seeds.forPolicy(policy); ++s)
                games.push_back({level, static_cast<uint64_t>(options.firstSeed + s), policy});
        RunnerOptions runner = options.runner;
        // Without this the games would play the shipped level instead of the file being checked.
        runner.assetRoot = root.path();
        const RunnerOutput out = runGames(games, runner);
        Speed speed;
        speed.games = static_cast<int>(games.size());
        speed.jobs = runner.jobs;
        speed.wallSeconds = out.wallSeconds;
        speed.cpuSeconds = out.cpuSeconds;
        for (const RunResult& run : out.runs) {
            speed.moves += run.movesUsed;
            // A lost game is a normal result; only broken ends fail the file.
            if (!isBroken(run.end)) continue;
            status = 1;
            // faultMove counts the moves completed before the break, so 4 is reported as move 5.
            std::printf("  seed %llu, %s, move %d: %s: %s\n%s", static_cast<unsigned long long>(run.seed),
                        policyName(run.policy), run.faultMove + 1, endName(run.end), run.fault.c_str(),
                        run.board.c_str());
        }
        const std::vector<LevelSummary> summaries = summarise(out.runs);
        // Files that play as the same level share one entry, and the later one replaces the
        // earlier.
        for (const LevelSummary& s : summaries)
            if (s.policy == Policy::Casual && s.rescue && s.runs > 0) casual[level] = s;
        std::fputs(reportTable(summaries).c_str(), stdout);
        std::fputs(speedLine(speed).c_str(), stdout);
    }
    // Refused files still take part in the set, though without casual results of their own.
    if (files.size() > 1 && !checkSet(files, casual)) status = 1;
    return status;
}

bool checkSet(const std::vector<std::string>& files, const std::map<int, LevelSummary>& casual) {
    const std::string texts = inFreshProcess([&] {
        // This first line keeps the answer from being empty when no layout can be read, which
        // would look like a crash.
        std::string out = "read\n";
        // A file whose layout comes back with level 0 is left out, so the set's count can be
        // smaller than the number of files.
        for (const std::string& file : files)
            if (const LevelLayout layout = readLayout(file, levelOfFile(file)); layout.level != 0)
                out += layoutText(layout) + "\n";
        return out;
    });
    std::vector<LevelLayout> layouts;
    size_t start = texts.find('\n');
    // start sits on the newline before each layout line, beginning with the one that ends "read";
    // an empty answer has none and skips the loop.
    for (size_t end; start != std::string::npos && (end = texts.find('\n', start + 1)) != std::string::npos;
         start = end)
        if (const LevelLayout layout = layoutOfText(texts.substr(start + 1, end - start - 1));
            layout.level != 0)
            layouts.push_back(layout);
    std::printf("the set of %zu levels: ", layouts.size());
    if (texts.empty()) {
        std::printf("the reading itself crashed\n");
        return false;
    }
    const VarietyVerdict verdict = checkVariety(layouts);
    std::printf("%s\n", verdict.faults.empty() ? "varied" : "refused");
    for (const std::string& fault : verdict.faults) std::printf("  %s\n", fault.c_str());
    for (const std::string& line : verdict.unjudged) std::printf("  not judged: %s\n", line.c_str());
    const PacingVerdict pacing = checkPacing(layouts, casual);
    std::printf("the pacing of its mechanics: %s\n", pacing.faults.empty() ? "sound" : "refused");
    std::string news;
    for (const auto& [level, thing] : pacing.news)
        news += engine::format("%s%d %s", news.empty() ? "" : ", ", level, thing.c_str());
    if (!news.empty()) std::printf("  new things: %s\n", news.c_str());
    for (const std::string& fault : pacing.faults) std::printf("  %s\n", fault.c_str());
    for (const std::string& line : pacing.unjudged) std::printf("  not judged: %s\n", line.c_str());
    // Lines marked as not judged are printed but do not fail the set.
    return verdict.faults.empty() && pacing.faults.empty();
}

}  // namespace playbot
