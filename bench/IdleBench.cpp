// The game at rest, as a player leaves it: the bonbon executable on a still screen (title,
// world map, level page, a level) in real time, offscreen GL or, with a display (e.g. under
// xvfb-run), in a window; SDL's dummy sound driver with the music playing. After the screen
// has settled it is watched for a while from outside:
//   cpu_pct      CPU time of all its threads over wall time, in % of one core;
//   wakeups_s    times its threads were switched in, per second (voluntary and
//                involuntary context switches, /proc/<pid>/task/*/status).
// The run then ends as a closed window does (SIGTERM) and its state dump must name the
// screen watched.
// BONBON_BENCH_BINARY runs another build of the game the same way, for a before and after.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screens/MenuIdle.h"

namespace fs = std::filesystem;

namespace {

fs::path gameBinary() {
    if (const char* other = std::getenv("BONBON_BENCH_BINARY")) return other;
    return fs::path(BONBON_BENCH_ASSETS).parent_path() / "bonbon";
}

struct Screen {
    const char* name;
    const char* dumpName;  // the running screen's class, as the dump says it
    std::vector<std::string> flags;
    // From the start to the still screen (loading, the taps, fades, a level's opening
    // panel), and how long it stays still.
    double settle = 6, watch = 10;
};

std::string script(const char* name) { return std::string(BONBON_BENCH_FIXTURES) + "/scripts/" + name; }

// A menu's idle motion comes in bursts: it is watched for whole cycles of it, so its share
// of the time is what a player leaving the menu there would see.
constexpr double kMenuWatch = 2 * (screens::kIdleGap + screens::kIdleBurst);

// Each screen's way there; a level opened directly has no script.
const std::vector<Screen>& watchedScreens() {
    static const std::vector<Screen> all = {
        {"title", "MainPage", {"--input", script("title.txt")}, 6, kMenuWatch},
        {"world map", "IslandPageView", {"--input", script("worldmap.txt")}, 6, kMenuWatch},
        {"level page", "LevelPageView", {"--input", script("levelpage.txt")}, 6, kMenuWatch},
        // A level is still from its opening panel's end (3.3 s, later on a busy machine)
        // until its hint starts to wiggle, 4 s after the first idle check (8 s); the wiggle
        // then runs until a touch.
        {"level 5", "Controller", {"--level", "5"}, 4.5, 3},
        {"level 5, hint wiggling", "Controller", {"--level", "5"}, 9, 10},
    };
    return all;
}

pid_t startGame(const std::vector<std::string>& flags, bool window, const fs::path& data,
                const fs::path& dump) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!window) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string bin = gameBinary().string();
    std::vector<std::string> all = {bin,           window ? "--windowed" : "--offscreen",
                                    "--seed",      "5",
                                    "--no-ads",    "--data-dir",
                                    data.string(), "--dump",
                                    dump.string()};
    all.insert(all.end(), flags.begin(), flags.end());
    std::vector<const char*> args;
    for (const std::string& a : all) args.push_back(a.c_str());
    args.push_back(nullptr);
    if (!::freopen("/dev/null", "w", stderr)) ::_exit(127);
    ::execv(bin.c_str(), const_cast<char* const*>(args.data()));
    ::_exit(127);
}

// Ends the run as closing its window does; false when it did not end by itself.
bool endGame(pid_t child) {
    ::kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Ticks of CPU time of the whole process (all threads, live and ended).
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields from the state (3rd) on: utime is the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// Context switches so far, by thread.
std::map<std::string, long> switches(pid_t pid) {
    std::map<std::string, long> out;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "status");
        long total = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
        out[task.path().filename().string()] = total;
    }
    return out;
}

long switchesSince(const std::map<std::string, long>& before, const std::map<std::string, long>& after) {
    long n = 0;
    for (const auto& [tid, count] : after) {
        auto it = before.find(tid);
        n += count - (it == before.end() ? 0 : it->second);
    }
    return n;
}

void BM_AtRest(benchmark::State& state) {
    const Screen& screen = watchedScreens()[size_t(state.range(0))];
    const bool window = state.range(1) != 0;
    if (!fs::exists(gameBinary())) {
        state.SkipWithError("no bonbon beside the baked assets");
        return;
    }
    if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const auto settle = std::chrono::duration<double>(screen.settle);
    const auto watch = std::chrono::duration<double>(screen.watch);
    const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
    const fs::path scratch = fs::temp_directory_path() / ("bonbon-bench-rest-" + std::to_string(::getpid()));
    const fs::path data = scratch / "data", dump = scratch / "dump.json";
    double cpu = 0, wakeups = 0;
    for (auto _ : state) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const pid_t child = startGame(screen.flags, window, data, dump);
        std::this_thread::sleep_for(settle);
        const long ticks0 = cpuTicks(child);
        const auto switches0 = switches(child);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(watch);
        const long ticks1 = cpuTicks(child);
        const auto switches1 = switches(child);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const bool alive = ::waitpid(child, nullptr, WNOHANG) == 0;
        const bool ended = alive && endGame(child);
        if (!alive || ticks0 < 0 || ticks1 < 0) {
            state.SkipWithError("the game did not stay up");
            break;
        }
        if (!ended ||
            readText(dump).find(std::string("\"screen\":\"") + screen.dumpName + "\"") == std::string::npos) {
            state.SkipWithError("the run did not end on the screen it was to watch");
            break;
        }
        cpu += double(ticks1 - ticks0) / ticksPerSecond / seconds * 100.0;
        wakeups += double(switchesSince(switches0, switches1)) / seconds;
    }
    fs::remove_all(scratch);
    const double n = double(state.iterations());
    state.counters["cpu_pct"] = cpu / n;
    state.counters["wakeups_s"] = wakeups / n;
    state.SetLabel(std::string(screen.name) + (window ? ", window" : ", offscreen"));
}
BENCHMARK(BM_AtRest)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
