// Whole runs of the bonbon executable beside the baked assets, as a player or a script
// starts it:
//   BM_ProcessRun         the recorded level-1 win, headless or offscreen, --fast, sound on
//                         (SDL's dummy audio driver): peak RSS, and simulated seconds per wall
//                         second with the start-up and exit included;
//   BM_StartToTitleFrame  launch to the title screen's first frame in real time (paced to
//                         60 frames per second, offscreen GL), measured in-process from
//                         before the window opens.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Bot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "screens/GameApplication.h"
#include "screens/Loading.h"
#include "screens/StateDump.h"

namespace fs = std::filesystem;

namespace {

fs::path binary() { return fs::path(BONBON_BENCH_ASSETS).parent_path() / "bonbon"; }

void BM_ProcessRun(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    if (!fs::exists(binary())) {
        state.SkipWithError("no bonbon beside the baked assets");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("bonbon-bench-run-" + std::to_string(::getpid()));
    const std::string script = std::string(BONBON_BENCH_FIXTURES) + "/scripts/win-level1.txt";
    constexpr int kFrames = 2900;
    double wall = 0, peakKiB = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (gl) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            const std::string bin = binary().string(), frames = std::to_string(kFrames), dir = data.string();
            std::vector<const char*> args = {bin.c_str(), gl ? "--offscreen" : "--headless", "--fast", "--seed", "5",
                                             "--no-ads", "--frames", frames.c_str(), "--input", script.c_str(),
                                             "--data-dir", dir.c_str(), nullptr};
            if (!::freopen("/dev/null", "w", stderr)) ::_exit(127);
            ::execv(bin.c_str(), const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakKiB = std::max(peakKiB, static_cast<double>(usage.ru_maxrss));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
    }
    fs::remove_all(data);
    state.counters["peak_rss_mib"] = peakKiB / 1024.0;
    state.counters["x_realtime"] =
        wall > 0 ? static_cast<double>(state.iterations()) * kFrames / 60.0 / wall : 0;
    state.SetLabel(gl ? "offscreen GL" : "headless");
}
BENCHMARK(BM_ProcessRun)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToTitleFrame(benchmark::State& state) {
    if (!fs::exists(fs::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    double firstFrame = 0, title = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Loading::prefetchPictures();  // as the game does before its display is made
        GameApplication game(0);
        engine::RunOptions options;
        options.video = engine::RunOptions::Video::Offscreen;
        engine::Application app(game, options);
        if (!app.start()) {
            state.SkipWithError("no GL context");
            return;
        }
        bool more = app.stepFrame();
        firstFrame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        while (more && StateDump::screenName(StateDump::runningScreen()) != "MainPage") more = app.stepFrame();
        title += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["title_frame_ms"] = title / n;
}
BENCHMARK(BM_StartToTitleFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
