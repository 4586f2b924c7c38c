// The level screen headless on the virtual clock, driven by the play-tester bot:
//   BM_LevelFrameDuringCascade  CPU time of one frame while pieces fall and specials go off
//                               (goal: at most 1 ms);
//   BM_LevelHeadlessSpeed       whole levels played headless with --fast; "x_realtime" is
//                               simulated seconds per wall second (goal: 200), start-up
//                               included; "x_realtime_frames" leaves the start-up out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Bot.h"
#include "LevelDriver.h"
#include "MovePicker.h"
#include "board/LevelReadFromJson.h"
#include "play/GameScene.h"

namespace {

bool haveAssets() {
    return std::filesystem::exists(std::filesystem::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist");
}

// Steps until the board has settled with moves left; false when the level ended or the
// board never settled.
bool settle(playbot::LevelDriver& driver) {
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (!driver.step() || playbot::LevelDriver::panel() != 0) return false;
        if (!driver.swiping() && playbot::LevelDriver::unsettledReason().empty())
            return LevelReadFromJson::moves > 0;
    }
    return false;
}

// The best move the bot sees that makes a run (specials first); false when there is none.
bool swipeBest(playbot::LevelDriver& driver) {
    GameScene* scene = playbot::LevelDriver::scene();
    if (!scene) return false;
    for (const playbot::Move& m :
         playbot::rankMoves(playbot::BoardSnapshot::take(), playbot::LevelDriver::needs())) {
        if (!scene->isMakeChain(m.row, m.column, m.row + m.rowStep, m.column + m.columnStep)) continue;
        driver.swipe(m.row, m.column, m.rowStep, m.columnStep);
        for (int i = 0; i < 3; ++i) driver.step();
        return true;
    }
    return false;
}

void BM_LevelFrameDuringCascade(benchmark::State& state) {
    if (!haveAssets()) {
        state.SkipWithError("baked root lacks the atlases");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    uint64_t seed = 3;
    auto driver = std::make_unique<playbot::LevelDriver>();
    bool open = driver->open(1, seed) && settle(*driver) && swipeBest(*driver);
    int64_t frames = 0;
    for (auto _ : state) {
        // Between cascades: settle, swipe again, or start the level afresh (not timed).
        while (!open || playbot::LevelDriver::unsettledReason().empty()) {
            if (!open || !settle(*driver) || !swipeBest(*driver)) {
                driver.reset();
                driver = std::make_unique<playbot::LevelDriver>();
                open = driver->open(1, ++seed) && settle(*driver) && swipeBest(*driver);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        driver->step();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_LevelFrameDuringCascade)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LevelHeadlessSpeed(benchmark::State& state) {
    if (!haveAssets()) {
        state.SkipWithError("baked root lacks the atlases");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    const int level = static_cast<int>(state.range(0));
    constexpr int64_t kFrameCap = 60 * 60 * 5;
    uint64_t seed = 1;
    double simulated = 0, wall = 0, loop = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        playbot::LevelDriver driver;
        driver.open(level, seed++);
        const auto opened = std::chrono::steady_clock::now();
        // The bot's greedy moves until the win or fail panel shows.
        while (driver.frames() < kFrameCap && playbot::LevelDriver::panel() == 0) {
            if (!settle(driver)) {
                if (playbot::LevelDriver::panel() != 0 || !driver.step()) break;
                continue;
            }
            if (!swipeBest(driver) && !driver.step()) break;
        }
        const auto end = std::chrono::steady_clock::now();
        wall += std::chrono::duration<double>(end - start).count();
        loop += std::chrono::duration<double>(end - opened).count();
        simulated += static_cast<double>(driver.frames()) / 60.0;
    }
    // With and without the start-up (atlases decoded, level built), which a run pays once.
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_realtime_frames"] = loop > 0 ? simulated / loop : 0;
    state.counters["sim_s_per_level"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelHeadlessSpeed)->Arg(1)->Arg(11)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
