// The frames that open a level, as a player gets there: the level-1 script taps through
// the title, the world map and the level page; from the tap on the level every frame until
// the board is set up, and a second after, is timed, offscreen GL or headless, real work on
// the virtual clock.
//   opening_ms  the frame that builds the level (median of the runs), and opening_cpu_ms
//               the main thread's processor time in it (what a loaded machine's waits
//               leave out);
//   worst_ms    the longest frame of them all, and worst_at which it was, counted from the
//               tap (on a software GL, the first frames that draw the whole board).
// BONBON_BENCH_TRACE=1 prints each frame's time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "BenchScripts.h"
#include "Bot.h"
#include "LevelDriver.h"
#include "app/StateDump.h"
#include "platform/engine/Application.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Random.h"
#include "platform/engine/UserSettings.h"
#include "play/GameScene.h"
#include "screens/GameApplication.h"

namespace {

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_LevelOpeningFrames(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    if (!std::ifstream(std::string(BONBON_BENCH_ASSETS) + "/res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    std::ifstream in(benchscripts::path("win-level1.txt"));
    std::ostringstream text;
    text << in.rdbuf();
    engine::ScriptError error;
    auto events = engine::parseInputScript(text.str(), &error);
    // The third tap of the script is the level's button on the level page.
    if (!events || events->size() < 3) {
        state.SkipWithError("the script does not start with its three taps");
        return;
    }
    const int64_t tap = (*events)[2].frame;
    events->resize(3);
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    double worst = 0, worstAt = 0;
    std::vector<double> openings, openingsCpu;
    for (auto _ : state) {
        engine::Random::shared().seed(5);
        engine::UserSettings::getInstance().clear();
        auto game = std::make_unique<GameApplication>(0);
        engine::RunOptions options;
        options.video = gl ? engine::RunOptions::Video::Offscreen : engine::RunOptions::Video::Headless;
        options.fast = true;
        options.input = *events;
        auto app = std::make_unique<engine::Application>(*game, options);
        if (!app->start()) {
            state.SkipWithError("the game did not start");
            break;
        }
        while (app->frame() < tap && app->stepFrame()) {
        }
        if (StateDump::screenName(StateDump::runningScreen()) != "LevelPageView") {
            state.SkipWithError("the script's third tap is not on the level page");
            break;
        }
        bool built = false;
        // Until the board is set up, and a second on: what follows the set-up counts too.
        for (int i = 0, after = 0; i < 240 && after < 60; ++i, after += built) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            app->stepFrame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double cpuMs = threadCpuMs() - cpuStart;
            if (std::getenv("BONBON_BENCH_TRACE")) std::printf("frame %d after the tap: %.2f ms\n", i, ms);
            if (ms > worst) {
                worst = ms;
                worstAt = i;
            }
            // Set up when its board holds pieces.
            if (!built && playbot::LevelDriver::scene() && GameScene::candy_List[0] != nullptr) {
                built = true;
                openings.push_back(ms);
                openingsCpu.push_back(cpuMs);
            }
        }
        app.reset();
        game.reset();
        GameScene::clearBoardStatics();
        if (!built) {
            state.SkipWithError("the level did not open");
            break;
        }
    }
    state.counters["opening_ms"] = median(openings);
    state.counters["opening_cpu_ms"] = median(openingsCpu);
    state.counters["worst_ms"] = worst;
    state.counters["worst_at"] = worstAt;
    state.SetLabel(gl ? "offscreen GL" : "headless");
}
BENCHMARK(BM_LevelOpeningFrames)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
