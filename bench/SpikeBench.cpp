// The worst frames of level play, headless: every piece of level 1's board made a row or
// column eliminator and one set off, so they set each other off across the board (about
// 60 eliminators, each with its sweeps, bursts and particles). Reports the worst frame and
// the median frame of the chain until the board rests, in microseconds of this thread's CPU
// time (a shared machine's preemptions would otherwise make the worst frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "Bot.h"
#include "LevelDriver.h"
#include "board/Candy.h"
#include "play/GameScene.h"

namespace {

double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_BoardOfEliminatorsGoingOff(benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    std::vector<double> frames;
    int specials = 0;
    double setOff = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = std::make_unique<playbot::LevelDriver>();
        driver->open(1, seed++);
        for (int i = 0; i < 600 && !playbot::LevelDriver::unsettledReason().empty(); ++i) driver->step();
        for (int i = 0; i < 60; ++i) driver->step();
        GameScene* scene = playbot::LevelDriver::scene();
        if (!scene) {
            state.SkipWithError("the level did not open");
            return;
        }
        specials = 0;
        for (int slot = 0; slot < 64; ++slot) {
            Candy* piece = GameScene::candy_List[slot].get();
            if (!piece || piece->candyType < 1 || piece->candyType > 5) continue;
            piece->specialType = (piece->row + piece->column) % 2 ? 1 : 2;
            ++specials;
        }
        Candy* first = GameScene::candy_List[0].get();
        const int type = first ? first->specialType : 0;
        state.ResumeTiming();
        const double start = cpuMicros();
        if (type) scene->_handleSpecialCandy(type, 0, 0);
        const double setOffTime = cpuMicros() - start;
        frames.push_back(setOffTime);
        setOff += setOffTime;
        for (int i = 0; i < 600; ++i) {
            const double t = cpuMicros();
            driver->step();
            frames.push_back(cpuMicros() - t);
            if (i > 30 && playbot::LevelDriver::unsettledReason().empty()) break;
        }
        state.PauseTiming();
        driver.reset();
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["specials"] = specials;
    state.counters["set_off_us"] = setOff / static_cast<double>(state.iterations());
    state.counters["worst_frame_us"] = frames.empty() ? 0 : frames.back();
    state.counters["median_frame_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
}
BENCHMARK(BM_BoardOfEliminatorsGoingOff)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
