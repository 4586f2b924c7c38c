// Whole runs of the bonbon executable beside the baked assets, as a player or a script
// starts it:
//   BM_ProcessRun         the recorded level-1 win to the frame its script ends at (checked to
//                         be a win), headless or offscreen, --fast, sound on
//                         (SDL's dummy audio driver): peak RSS, and simulated seconds per wall
//                         second with the start-up and exit included;
//   BM_StartToTitleFrame  launch to the title screen's first frame in real time (paced to
//                         60 frames per second, offscreen GL), measured in-process from
//                         before the window opens, and the first frame from the end of the
//                         engine's launch;
//   BM_ProcessStartToFrame  the same from outside, from the process's start: to the end of
//                         the first frame (1) and of the title's first frame (101), with the
//                         sound drivers the machine has.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchScripts.h"
#include "Bot.h"
#include "app/StateDump.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "screens/GameApplication.h"
#include "screens/Loading.h"

namespace fs = std::filesystem;

namespace {

fs::path binary() { return fs::path(BONBON_BENCH_ASSETS).parent_path() / "bonbon"; }

// Starts the game with `flags`, its errors thrown away: offscreen GL or none, and SDL's
// dummy sound driver or the machine's own.
pid_t startGame(const std::vector<std::string>& flags, bool offscreen, bool dummyAudio) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (dummyAudio) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (offscreen) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string bin = binary().string();
    std::vector<const char*> args = {bin.c_str()};
    for (const std::string& flag : flags) args.push_back(flag.c_str());
    args.push_back(nullptr);
    if (!::freopen("/dev/null", "w", stderr)) ::_exit(127);
    ::execv(bin.c_str(), const_cast<char* const*>(args.data()));
    ::_exit(127);
}

void BM_ProcessRun(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    if (!fs::exists(binary())) {
        state.SkipWithError("no bonbon beside the baked assets");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("bonbon-bench-run-" + std::to_string(::getpid()));
    const std::string script = benchscripts::path("win-level1.txt");
    const int64_t frames = benchscripts::endFrame("win-level1.txt");
    if (frames < 0) {
        state.SkipWithError("the win script does not say where it ends");
        return;
    }
    const fs::path dump = data.string() + ".json";
    double wall = 0, peakKiB = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::remove(dump);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = startGame(
            {gl ? "--offscreen" : "--headless", "--fast", "--seed", "5", "--no-ads", "--frames",
             std::to_string(frames), "--input", script, "--data-dir", data.string(), "--dump", dump.string()},
            gl, true);
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakKiB = std::max(peakKiB, static_cast<double>(usage.ru_maxrss));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        // A win of level 1 unlocks level 2: anything else is not the run this times.
        std::ifstream in(dump);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\"progress\":{\"unlock\":2,") == std::string::npos) {
            state.SkipWithError("the script's run did not win level 1");
            break;
        }
    }
    fs::remove_all(data);
    fs::remove(dump);
    state.counters["peak_rss_mib"] = peakKiB / 1024.0;
    state.counters["x_realtime"] =
        wall > 0 ? static_cast<double>(state.iterations()) * double(frames) / 60.0 / wall : 0;
    state.SetLabel(gl ? "offscreen GL" : "headless");
}
BENCHMARK(BM_ProcessRun)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToTitleFrame(benchmark::State& state) {
    if (!fs::exists(fs::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    // As a player's second start: the GL programs from the first.
    const fs::path programs =
        fs::temp_directory_path() / ("bonbon-bench-programs-" + std::to_string(::getpid()));
    double firstFrame = 0, afterLaunch = 0, title = 0;
    using Ms = std::chrono::duration<double, std::milli>;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Loading::prefetchPictures();  // as the game does before its display is made
        GameApplication game(0);
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Offscreen;
        options.programCache = programs.string();
        engine::Application app(game, options);
        if (!app.start()) {
            state.SkipWithError("no GL context");
            return;
        }
        const auto launched = std::chrono::steady_clock::now();
        bool more = app.stepFrame();
        const auto first = std::chrono::steady_clock::now();
        firstFrame += Ms(first - start).count();
        afterLaunch += Ms(first - launched).count();
        while (more && StateDump::screenName(StateDump::runningScreen()) != "MainPage")
            more = app.stepFrame();
        title += Ms(std::chrono::steady_clock::now() - start).count();
    }
    fs::remove(programs);
    const double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["launched_to_first_frame_ms"] = afterLaunch / n;
    state.counters["title_frame_ms"] = title / n;
}
BENCHMARK(BM_StartToTitleFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Starts the game offscreen for `frames` frames with its state dump going into `pipe`; the
// seconds from the start to the dump's first byte (the end of the last frame, as nothing
// waits after it) and the dump's text. Seconds < 0 when the run failed.
std::pair<double, std::string> timeToLastFrame(int frames, const fs::path& pipe, const fs::path& data) {
    // Opened before the child starts, so its dump never waits for a reader.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child =
        startGame({"--offscreen", "--seed", "5", "--no-ads", "--frames", std::to_string(frames), "--dump",
                   pipe.string(), "--data-dir", data.string()},
                  true, false);
    std::string text;
    double seconds = -1;
    for (bool running = true; running && text.empty();) {
        pollfd wait{reader, POLLIN, 0};
        if (::poll(&wait, 1, 50) > 0 && (wait.revents & POLLIN)) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            char buffer[256];
            for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        } else {
            running = ::waitpid(child, nullptr, WNOHANG) == 0;
        }
    }
    // The rest of the dump, then the child's end.
    ::fcntl(reader, F_SETFL, 0);
    for (char buffer[4096]; ::read(reader, buffer, sizeof buffer) > 0;) {
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reader);
    if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) seconds = -1;
    return {seconds, text};
}

// A player's usual start: the data dir holds what an earlier start left (the progress, the
// GL programs).
void BM_ProcessStartToFrame(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const char* screen = frames > 100 ? "\"screen\":\"MainPage\"" : "\"screen\":\"Loading\"";
    if (!fs::exists(binary())) {
        state.SkipWithError("no bonbon beside the baked assets");
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / ("bonbon-bench-start-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path pipe = scratch / "dump", data = scratch / "data";
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        state.SkipWithError("no named pipe");
        return;
    }
    if (timeToLastFrame(1, pipe, data).first < 0) state.SkipWithError("the first start failed");
    for (auto _ : state) {
        const auto [seconds, dump] = timeToLastFrame(frames, pipe, data);
        if (seconds < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        if (dump.find(screen) == std::string::npos) {
            state.SkipWithError("the last frame was not on the screen expected");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(scratch);
    state.SetLabel(frames > 100 ? "title's first frame" : "first frame");
}
BENCHMARK(BM_ProcessStartToFrame)
    ->Arg(1)
    ->Arg(101)
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A removed piece's sparks: the emitter file is read once, every later effect is a copy.
void BM_ParticleEffectCreate(benchmark::State& state) {
    if (!fs::exists(fs::path(BONBON_BENCH_ASSETS) / "res/particle/red.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParticleSystem::create("res/particle/red.plist"));
    engine::ParticleSystem::clearCache();
}
BENCHMARK(BM_ParticleEffectCreate)->Unit(benchmark::kMicrosecond);

}  // namespace
