// The full detection pass of the settle loop, on an idle board and on one with runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Candy.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Director.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "play/GameScene.h"
#include "play/MySprite.h"

namespace {

// Builds a full 16 x 8 board from rows drawn top to bottom (row 7 first); spawn rows get
// a pattern without runs. The sprites are kept in `sprites`.
void buildBoard(const std::vector<std::string>& visible, std::vector<std::shared_ptr<MySprite>>& sprites) {
    auto& director = engine::Director::getInstance();
    director.reset();
    auto texture = engine::Texture2D::createFromRGBA(2, 2, std::vector<uint8_t>(16, 255), "bench-pieces");
    for (int i = 1; i <= 5; ++i) {
        auto frame = std::make_shared<engine::SpriteFrame>();
        frame->texture = texture;
        frame->rectInTexels = engine::Rect(0, 0, 2, 2);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, "simple" + std::to_string(i) + ".png");
    }
    GameScene::gamePlayLayer = nullptr;
    for (int slot = 0; slot < 128; ++slot) {
        const int row = slot / 8, column = slot % 8;
        const int colour = row < 8 ? visible[static_cast<size_t>(7 - row)][static_cast<size_t>(column)] - '0'
                                   : (row + 2 * column) % 5 + 1;
        GameScene::candy_List[static_cast<size_t>(slot)] = std::make_unique<Candy>(colour, row, column);
        sprites.push_back(GameScene::candy_List[static_cast<size_t>(slot)]->takeSprite());
    }
}

void releaseBoard(std::vector<std::shared_ptr<MySprite>>& sprites) {
    for (auto& c : GameScene::candy_List) c.reset();
    sprites.clear();
    Utility::clearAllMatchLists();
    engine::Director::getInstance().reset();
}

void runPass(benchmark::State& state, const std::vector<std::string>& board) {
    std::vector<std::shared_ptr<MySprite>> sprites;
    buildBoard(board, sprites);
    for (auto _ : state) {
        Utility::detectHorz_VertMatches();
        benchmark::DoNotOptimize(Utility::all_CandyMatches.data());
    }
    state.counters["matched"] = static_cast<double>(Utility::all_CandyMatches.size());
    releaseBoard(sprites);
}

void BM_DetectIdleBoard(benchmark::State& state) {
    runPass(state,
            {"13524135", "52413524", "41352413", "35241352", "24135241", "13524135", "52413524", "41352413"});
}
BENCHMARK(BM_DetectIdleBoard);

// A T, an L with a leg of four, a run of five with a run of three, and a vertical four.
void BM_DetectBoardWithRuns(benchmark::State& state) {
    runPass(state,
            {"11111222", "34345434", "43534343", "35444353", "52145213", "51345243", "55553524", "41323411"});
}
BENCHMARK(BM_DetectBoardWithRuns);

}  // namespace
