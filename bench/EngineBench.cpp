// Cost of one frame of the engine's clock: the scheduler (timers) and the action manager
// stepping many running actions. Reported per frame, with the cost per action alongside.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Actions.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct World {
    std::shared_ptr<engine::Scene> scene;
    std::vector<std::shared_ptr<engine::Node>> nodes;
};

// `count` nodes, each repeating a move there and back and a scale; `timers` 0.02 s timers.
World buildWorld(int count, int timers, int& ticks) {
    auto& director = engine::Director::getInstance();
    director.reset();
    World w;
    w.scene = engine::Scene::create();
    director.runWithScene(w.scene);
    for (int i = 0; i < count; ++i) {
        auto node = engine::Node::create();
        node->setPosition(static_cast<float>(i % 40) * 12, static_cast<float>(i / 40) * 12);
        w.scene->addChild(node);
        auto move = engine::MoveBy::create(0.15f, engine::Vec2(4, 4));
        node->runAction(engine::RepeatForever::create(engine::Sequence::make(
            move, move->reverse(), engine::ScaleTo::create(0.3f, 1.0f + (i % 3) * 0.1f))));
        w.nodes.push_back(node);
    }
    for (int i = 0; i < timers; ++i) {
        engine::Node* target =
            w.nodes.empty() ? nullptr : w.nodes[static_cast<size_t>(i) % w.nodes.size()].get();
        director.getScheduler().schedule([&ticks](float) { ++ticks; }, target, 0.02f,
                                         engine::Scheduler::kRepeatForever, 0, "tick" + std::to_string(i));
    }
    director.mainLoop(kFrame);  // the actions' first step
    return w;
}

void stepClock() {
    auto& director = engine::Director::getInstance();
    director.getScheduler().update(kFrame);
    director.getActionManager().update(kFrame);
}

void BM_ClockFrame(benchmark::State& state) {
    int ticks = 0;
    World world = buildWorld(static_cast<int>(state.range(0)), 100, ticks);
    const auto actions =
        static_cast<double>(engine::Director::getInstance().getActionManager().totalActions());
    for (auto _ : state) stepClock();
    state.counters["actions"] = actions;
    state.counters["timer_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
    // Seconds per action per frame (printed with an SI prefix, e.g. 60n = 60 ns).
    state.counters["time_per_action"] = benchmark::Counter(
        actions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_ClockFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Game-like churn on top of 1,000 running actions: every frame 16 pieces start a 0.15 s
// fall ending in a callback, so about 150 short sequences start, run and finish at once.
void BM_ClockFrameWithChurn(benchmark::State& state) {
    int ticks = 0;
    World world = buildWorld(1000, 100, ticks);
    size_t next = 0;
    int callbacks = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            auto& node = world.nodes[next++ % world.nodes.size()];
            node->runAction(engine::Sequence::make(engine::MoveBy::create(0.15f, engine::Vec2(0, -55)),
                                                   engine::CallFunc::create([&callbacks] { ++callbacks; })));
        }
        stepClock();
    }
    state.counters["callbacks_per_frame"] =
        benchmark::Counter(static_cast<double>(callbacks), benchmark::Counter::kAvgIterations);
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_ClockFrameWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
