#include "platform/web/WebMainLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/engine/Director.h"

namespace web {

namespace {

// Steps run in one animation frame after a stall; the rest of the owed time is dropped.
constexpr int kMaxCatchUpSteps = 4;
// A frame that comes this early still runs its step: refresh intervals jitter around 1/60 s.
constexpr double kEarlyMs = 2.0;
// With the virtual clock: how long one animation frame may run steps.
constexpr double kFastBudgetMs = 12.0;

struct Loop {
    std::unique_ptr<engine::ApplicationDelegate> delegate;
    std::unique_ptr<engine::Application> app;
    std::function<int(int)> finish;
    double last = -1;  // time of the previous animation frame (ms), -1: none yet
    double owed = 0;   // real time not yet paid out in steps (ms)
    bool hidden = false;
};

// The loop's one object outlives main(), which the browser leaves before the first frame.
void end(Loop* loop, int rc) {
    emscripten_cancel_main_loop();
    loop->app.reset();
    rc = loop->finish ? loop->finish(rc) : rc;
    loop->delegate.reset();
    delete loop;
    emscripten_force_exit(rc);
}

void tick(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.hidden) return;
    engine::Application& app = *loop.app;
    const double start = emscripten_get_now();
    if (app.options().fast) {
        do {
            if (!app.stepFrame()) return end(&loop, app.finish());
        } while (emscripten_get_now() - start < kFastBudgetMs);
        return;
    }
    const double step = engine::Director::getInstance().getAnimationInterval() * 1000.0;
    loop.owed += loop.last < 0 ? step : start - loop.last;
    loop.last = start;
    int steps = 0;
    while (loop.owed > step - kEarlyMs && steps < kMaxCatchUpSteps) {
        loop.owed -= step;
        ++steps;
    }
    if (steps == kMaxCatchUpSteps && loop.owed > 0) loop.owed = 0;
    for (int i = 0; i < steps; ++i)
        if (!app.stepFrame()) return end(&loop, app.finish());
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (!loop.app) return EM_FALSE;
    if (event->hidden) {
        loop.hidden = true;
        loop.app->enterBackground();
        // SDL's audio runs on its own in the page; suspend the whole context.
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && ctx.state === 'running') {
                Module.bonbonSuspendedAudio = true;
                ctx.suspend();
            }
        });
    } else {
        loop.hidden = false;
        loop.last = -1;
        loop.owed = 0;
        loop.app->enterForeground();
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && Module.bonbonSuspendedAudio) {
                Module.bonbonSuspendedAudio = false;
                ctx.resume();
            }
        });
    }
    return EM_FALSE;
}

} // namespace

void runMainLoop(std::unique_ptr<engine::ApplicationDelegate> delegate, std::unique_ptr<engine::Application> app,
                 std::function<int(int)> finish) {
    auto* loop = new Loop{std::move(delegate), std::move(app), std::move(finish)};
    if (!loop->app->start()) return end(loop, 1);
    if (loop->app->options().frames == 0) return end(loop, loop->app->finish());
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, onVisibility);
    // 0 frames a second: on the browser's animation frames. Does not return.
    emscripten_set_main_loop_arg(tick, loop, 0, 1);
}

} // namespace web
