// The worst frames of level play, headless: every piece of level 1's board made a row or
// column eliminator and one set off, so they set each other off across the board (about
// 60 eliminators, each with its sweeps, bursts and particles). Reports the worst frame and
// the median frame of the chain until the board rests, in microseconds of this thread's CPU
// time (a shared machine's preemptions would otherwise make the worst frame).
// BM_WorstCombinations, the same figures for the heaviest boards: two colour bombs swapped
// (every piece of the board hit at once), and a board full of specials of every kind (row,
// column, T/L and colour bombs) chaining from one row eliminator. Two colour bombs hit every
// piece without setting specials off, so the full board is set off by an eliminator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "Bot.h"
#include "LevelDriver.h"
#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "play/BoardCells.h"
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

void makeSpecial(Candy* piece, int special) {
    piece->specialType = special;
    if (special == 4) piece->candyType = 12;
}

// Arg 0: two colour bombs swapped on level 5's settled board, through the swap a swipe makes.
// Arg 1: every piece a row, column or T/L bomb, every seventh a colour bomb, and one row
// eliminator set off.
void BM_WorstCombinations(benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return;
    }
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    const bool twoBombs = state.range(0) == 0;
    std::vector<double> frames;
    double worstSum = 0;
    int specials = 0, framesToRest = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = std::make_unique<playbot::LevelDriver>();
        // Level 5: the first without a tutorial, whose arrows would keep the board busy.
        driver->open(5, seed++);
        for (int i = 0; i < 600 && !playbot::LevelDriver::unsettledReason().empty(); ++i) driver->step();
        for (int i = 0; i < 60; ++i) driver->step();
        GameScene* scene = playbot::LevelDriver::scene();
        // The first two colours side by side, from the bottom row up.
        int pair = -1;
        for (int slot = 0; slot < 64 && pair < 0; ++slot) {
            const Candy* p = GameScene::candy_List[slot].get();
            const Candy* q = slot % 8 < 7 ? GameScene::candy_List[slot + 1].get() : nullptr;
            if (p && q && board::isColour(p->candyType) && board::isColour(q->candyType)) pair = slot;
        }
        if (!scene || pair < 0) {
            state.SkipWithError("level 5 did not open with two colours side by side");
            return;
        }
        Candy* a = GameScene::candy_List[pair].get();
        Candy* b = GameScene::candy_List[pair + 1].get();
        // Out of reach, so the cleared board refills and rests instead of winning the level.
        LevelReadFromJson::target = 1000000000;
        specials = 0;
        if (twoBombs) {
            makeSpecial(a, 4);
            makeSpecial(b, 4);
            specials = 2;
        } else {
            for (int slot = 0; slot < 64; ++slot) {
                Candy* piece = GameScene::candy_List[slot].get();
                if (!piece || !board::isColour(piece->candyType)) continue;
                makeSpecial(piece, slot % 7 == 3 ? 4 : 1 + (piece->row + 2 * piece->column) % 3);
                ++specials;
            }
            makeSpecial(a, 1);
        }
        state.ResumeTiming();
        std::vector<double> run;
        double t = cpuMicros();
        if (twoBombs) {
            // As a swipe ends: the touched piece and the way it goes.
            int row = a->row, column = a->column;
            GameScene::touchedRow = &row;
            GameScene::touchedColumn = &column;
            scene->swap(0, 1);
            GameScene::touchedRow = nullptr;
            GameScene::touchedColumn = nullptr;
        } else {
            scene->_handleSpecialCandy(1, a->row, a->column);
        }
        run.push_back(cpuMicros() - t);
        int i = 0;
        for (; i < 1200; ++i) {
            t = cpuMicros();
            driver->step();
            run.push_back(cpuMicros() - t);
            if (i > 30 && playbot::LevelDriver::unsettledReason().empty()) break;
        }
        framesToRest = i;
        worstSum += *std::max_element(run.begin(), run.end());
        frames.insert(frames.end(), run.begin(), run.end());
        state.PauseTiming();
        driver.reset();
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["specials"] = specials;
    state.counters["frames_to_rest"] = framesToRest;
    state.counters["worst_frame_us"] = frames.empty() ? 0 : frames.back();
    state.counters["mean_worst_frame_us"] = worstSum / static_cast<double>(state.iterations());
    state.counters["median_frame_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.SetLabel(twoBombs ? "colour bomb + colour bomb" : "board full of specials");
}
BENCHMARK(BM_WorstCombinations)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
