// Hint search and shuffle on level 1's board headless: settled as the level opens (a move
// is found early) and made dead (colours in 2 x 2 blocks of four: no swap makes a run, so
// the search walks the whole board and the shuffle follows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Bot.h"
#include "LevelDriver.h"
#include "board/Candy.h"
#include "platform/engine/Director.h"
#include "play/GameScene.h"
#include "play/HintCandy.h"

namespace {

// Opens level 1 and lets it settle; null when it does not.
GameScene* openSettled(std::unique_ptr<playbot::LevelDriver>& driver, benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(BONBON_BENCH_ASSETS) / "res/assests/gameplay.plist")) {
        state.SkipWithError("no baked asset root");
        return nullptr;
    }
    driver = std::make_unique<playbot::LevelDriver>();
    driver->open(1, 3);
    for (int i = 0; i < 600 && !playbot::LevelDriver::unsettledReason().empty(); ++i) driver->step();
    if (!playbot::LevelDriver::scene()) {
        state.SkipWithError("the level did not open");
        return nullptr;
    }
    if (!playbot::LevelDriver::unsettledReason().empty()) {
        state.SkipWithError("the level's board did not settle");
        return nullptr;
    }
    return playbot::LevelDriver::scene();
}

void makeDead() {
    for (int slot = 0; slot < 64; ++slot)
        if (Candy* piece = GameScene::candy_List[slot].get();
            piece && piece->candyType >= 1 && piece->candyType <= 5)
            piece->candyType = 1 + (piece->row % 2) * 2 + piece->column % 2;
}

void BM_HintSearch(benchmark::State& state) {
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    std::unique_ptr<playbot::LevelDriver> driver;
    GameScene* scene = openSettled(driver, state);
    if (!scene) return;
    const bool dead = state.range(0) != 0;
    if (dead) makeDead();
    bool found = false;
    for (auto _ : state) found = scene->hints() != nullptr;
    // A settled board has a move and the dead one none: else this times another search.
    if (found == dead)
        state.SkipWithError(dead ? "the dead board has a move" : "the settled board has no move");
    state.counters["found"] = found;
    state.SetLabel(dead ? "dead board" : "settled board");
    scene->currentHint.reset();
}
BENCHMARK(BM_HintSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShuffleDeadBoard(benchmark::State& state) {
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    std::unique_ptr<playbot::LevelDriver> driver;
    GameScene* scene = openSettled(driver, state);
    if (!scene) return;
    for (auto _ : state) {
        state.PauseTiming();
        // The last shuffle's moves are dropped, so they do not pile up.
        engine::Director::getInstance().getActionManager().removeAllActions();
        makeDead();
        state.ResumeTiming();
        scene->shuffle(false);
    }
}
BENCHMARK(BM_ShuffleDeadBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
