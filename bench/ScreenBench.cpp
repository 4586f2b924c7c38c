// The real screens driven by the recorded scripts of tests/fixtures/scripts:
//   BM_ScreenDraw       draw calls and overdraw (screens covered by quads, stencil masks
//                       included) of the title, world map, level page and level screen;
//   BM_ScriptFrameTimes frame times over a whole recorded level (launch to the win panel, to
//                       the frame the script ends at, checked to show the win panel):
//                       p50, p95, p99 and max in microseconds, headless or through GL, and
//                       the draw calls at rest, the most in any frame and overdraw peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchScripts.h"
#include "Bot.h"
#include "LevelDriver.h"
#include "app/StateDump.h"
#include "board/Candy.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UserSettings.h"
#include "platform/engine/internal/RenderBackend.h"
#include "play/GameScene.h"
#include "screens/GameApplication.h"

namespace {

std::vector<engine::ScriptEvent> script(const std::string& name) {
    std::ifstream in(benchscripts::path(name));
    std::ostringstream text;
    text << in.rdbuf();
    engine::ScriptError error;
    auto events = engine::parseInputScript(text.str(), &error);
    return events ? *events : std::vector<engine::ScriptEvent>{};
}

// One run of the game from launch on a script, seed 5 as the scripts were recorded.
class ScriptRun {
public:
    ScriptRun(const std::string& name, bool gl) {
        engine::Random::shared().seed(5);
        engine::UserSettings::getInstance().clear();
        game_ = std::make_unique<GameApplication>(0);
        engine::RunOptions options;
        options.video = gl ? engine::RunOptions::Video::Offscreen : engine::RunOptions::Video::Headless;
        options.fast = true;
        options.input = script(name);
        app_ = std::make_unique<engine::Application>(*game_, options);
        started_ = app_->start();
    }
    ~ScriptRun() {
        app_.reset();
        game_.reset();
        GameScene::clearBoardStatics();
    }
    bool started() const { return started_; }
    void stepTo(int64_t frame) {
        while (app_->frame() < frame && app_->stepFrame()) {
        }
    }
    engine::Application& app() { return *app_; }

private:
    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<engine::Application> app_;
    bool started_ = false;
};

bool haveAssets(benchmark::State& state) {
    if (std::ifstream(std::string(BONBON_BENCH_ASSETS) + "/res/assests/gameplay.plist")) return true;
    state.SkipWithError("no baked asset root (build the bonbon_assets target first)");
    return false;
}

// The last frame's draw calls, one a line: texture file, quads; stencil steps between.
std::string batchList() {
    const engine::RenderQueue& queue = engine::Director::getInstance().lastRenderQueue();
    std::string out;
    for (const engine::RenderCommand& c : queue.commands()) {
        using Type = engine::RenderCommand::Type;
        if (c.type != Type::Quads) {
            out += c.type == Type::StencilBegin     ? "  stencil mask\n"
                   : c.type == Type::StencilContent ? "  stencil content\n"
                                                    : "  stencil end\n";
            continue;
        }
        auto texture = engine::TextureCache::getInstance().getTextureForId(c.texture);
        std::string name = texture     ? texture->key()
                           : c.texture ? "texture " + std::to_string(c.texture)
                                       : "white";
        name = name.substr(name.find_last_of('/') + 1);
        if (c.blend != engine::BlendFunc::alphaPremultiplied()) name += " (other blend)";
        out += "  " + name + " x" + std::to_string(c.quadCount) + "\n";
    }
    return out;
}

struct ScreenCase {
    const char* label;
    const char* script;
    int64_t frame;
    const char* screen;  // the running screen there, as the state dump names it
    enum class Board { Any, Settled, Moving } board = Board::Any;
};
// Frames where each screen rests; the level screen with the opening tutorial, at rest after
// the first moves, and during a cascade of level 1.
const ScreenCase kScreens[] = {
    {"title", "title.txt", 200, "MainPage"},
    {"world map", "worldmap.txt", 200, "IslandPageView"},
    {"level page", "levelpage.txt", 240, "LevelPageView"},
    {"level, tutorial", "fail-level1.txt", 370, "Controller"},
    {"level, at rest", "fail-level1.txt", 650, "Controller", ScreenCase::Board::Settled},
    {"level, cascade", "fail-level1.txt", 450, "Controller", ScreenCase::Board::Moving},
};

// Whether the run stands where the case says (a new recording may move its moments).
bool standsAt(const ScreenCase& c) {
    if (StateDump::screenName(StateDump::runningScreen()) != c.screen) return false;
    if (c.board == ScreenCase::Board::Any) return true;
    if (!playbot::LevelDriver::scene()) return false;
    return playbot::LevelDriver::unsettledReason().empty() == (c.board == ScreenCase::Board::Settled);
}

void BM_ScreenDraw(benchmark::State& state) {
    if (!haveAssets(state)) return;
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    const ScreenCase& c = kScreens[state.range(0)];
    ScriptRun run(c.script, false);
    if (!run.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    run.stepTo(c.frame);
    if (!standsAt(c)) {
        state.SkipWithError("the script no longer reaches this screen at this frame");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    for (auto _ : state) director.drawScene();
    state.counters["draw_calls"] = director.lastDrawCalls();
    state.counters["overdraw"] = director.lastOverdraw();
    state.counters["quads"] = director.getRenderer().lastStats().quads;
    state.SetLabel(c.label + std::string(" (") + StateDump::screenName(StateDump::runningScreen()) + ")");
    // BONBON_BENCH_BATCHES=1 lists the calls, to find what still breaks a batch.
    static std::set<int64_t> listed;
    if (std::getenv("BONBON_BENCH_BATCHES") && listed.insert(state.range(0)).second)
        std::printf("%s:\n%s", c.label, batchList().c_str());
}
BENCHMARK(BM_ScreenDraw)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Level 1 won by the recorded script: menus, the tutorial swap, cascades, the sweep.
void BM_ScriptFrameTimes(benchmark::State& state) {
    if (!haveAssets(state)) return;
    playbot::PlaySession session(BONBON_BENCH_ASSETS);
    const bool gl = state.range(0) != 0;
    std::vector<double> times;
    int maxCalls = 0, levelFrames = 0;
    double maxOverdraw = 0;
    const int64_t end = benchscripts::endFrame("win-level1.txt");
    if (end < 0) {
        state.SkipWithError("the win script does not say where it ends");
        return;
    }
    for (auto _ : state) {
        ScriptRun run("win-level1.txt", gl);
        if (!run.started()) {
            state.SkipWithError(gl ? "no GL context" : "the game did not start");
            return;
        }
        engine::Director& director = engine::Director::getInstance();
        while (run.app().frame() < end) {
            const auto start = std::chrono::steady_clock::now();
            const bool more = run.app().stepFrame();
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (StateDump::screenName(StateDump::runningScreen()) == "Controller") {
                ++levelFrames;
                maxCalls = std::max(maxCalls, director.lastDrawCalls());
                maxOverdraw = std::max(maxOverdraw, director.lastOverdraw());
            }
            if (!more) break;
        }
        if (playbot::LevelDriver::panel() != 1) {
            state.SkipWithError("the script's run did not end on the win panel");
            return;
        }
    }
    state.counters["p50_us"] = percentile(times, 0.50);
    state.counters["p95_us"] = percentile(times, 0.95);
    state.counters["p99_us"] = percentile(times, 0.99);
    state.counters["max_us"] = percentile(times, 1.0);
    state.counters["level_max_draw_calls"] = maxCalls;
    state.counters["level_max_overdraw"] = maxOverdraw;
    state.SetLabel(std::string(gl ? "gl" : "headless") + ", " + std::to_string(levelFrames) +
                   " level frames");
}
BENCHMARK(BM_ScriptFrameTimes)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
