#include "platform/web/WebMainLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Director.h"
#include "platform/engine/DrawingDensity.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"

namespace web {

namespace {

// Owed time a frame pays out at most; beyond it the page was stalled (a debugger, a hidden
// tab that still ran) and the rest is dropped. Below it a slow device keeps real time: steps
// that are not drawn cost little.
constexpr double kMaxOwedMs = 250.0;
// A frame that comes this early still runs its step: refresh intervals jitter around 1/60 s.
constexpr double kEarlyMs = 2.0;
// With the virtual clock: how long one animation frame may run steps.
constexpr double kFastBudgetMs = 12.0;
// The page's canvas (the shell's), as the runtime's functions name it.
constexpr const char* kCanvas = "#canvas";

struct Loop {
    std::unique_ptr<engine::ApplicationDelegate> delegate;
    std::unique_ptr<engine::Application> app;
    std::function<int(int)> finish;
    double last = -1;  // timestamp of the previous animation frame (ms), -1: none yet
    double owed = 0;   // real time not yet paid out in steps (ms)
    bool hidden = false;
    int rc = 0;
    // For the page (tests, the record): animation frames, and those that ran no step or more
    // than one (at 60 Hz both show as a stutter).
    long frames = 0, idle = 0, doubled = 0, drawn = 0, longWork = 0;
    double workMs = 0, interval = 1000.0 / 60.0;
    double first = -1;  // timestamp of the first animation frame (ms)
    int backs = 0;      // back presses from the page (the phone's back gesture), for the next frame
    std::unique_ptr<engine::DrawingDensity> density{};
    bool resize = false;           // the density changed: the canvas is sized before the next frame
    int canvasW = 0, canvasH = 0;  // the canvas's size as last set here
    int densityChanges = 0;
};

// Drawing at another density needs a canvas of that many pixels for its size on the page;
// the game's frame follows (touches arrive in CSS pixels and are scaled to it).
void sizeCanvas(Loop& loop) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double r = loop.density->ratio();
    const int w = std::max(1, int(std::lround(cssW * r))), h = std::max(1, int(std::lround(cssH * r)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    loop.canvasW = w;
    loop.canvasH = h;
    loop.app->drawableResized(w, h);
    const engine::Size frame = engine::Director::getInstance().getFrameSize();
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    EM_ASM({ Module.bonbonDensity = ({ratio : $0, device : $1, pinned : !!$2, width : $3, height : $4, changes : $5}); },
           r, loop.density->deviceRatio(), loop.density->pinned(), frame.width, frame.height, loop.densityChanges);
    // clang-format on
}

// The density in effect. Runs that compare their pictures (the virtual clock, a screenshot)
// draw at the device's own unless pinned.
std::unique_ptr<engine::DrawingDensity> densityFor(const engine::RunOptions& options) {
    const float device = float(emscripten_get_device_pixel_ratio());
    const bool fixed = options.fast || !options.screenshot.empty();
    const float pinned = options.density > 0 ? options.density : fixed ? device : 0.0f;
    return std::make_unique<engine::DrawingDensity>(
        device, pinned, engine::Director::getInstance().getAnimationInterval() * 1000.0);
}

// Between frames: the canvas at the density in effect. The page sizes it anew at the device's
// ratio when the window changes (a turned phone, a zoom, another screen).
void keepCanvas(Loop& loop) {
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (!loop.resize && cw == loop.canvasW && ch == loop.canvasH) return;
    if (!loop.resize && float(emscripten_get_device_pixel_ratio()) != loop.density->deviceRatio())
        loop.density = densityFor(loop.app->options());
    loop.resize = false;
    sizeCanvas(loop);
}

// The drawn frames' cost: the time between animation frames, or what a test makes of it
// (window.bonbonFrameTime(ratio, ms) gives the time to judge instead).
void judgeDensity(Loop& loop, double sinceLastMs) {
    if (loop.density->pinned()) return;
    const bool drew = engine::Director::getInstance().lastFrameDrawn();
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    const double ms = EM_ASM_DOUBLE({ const f = window.bonbonFrameTime; return f ? f($0, $1) : $1; },
                                    loop.density->ratio(), sinceLastMs);
    // clang-format on
    const float before = loop.density->ratio();
    if (!loop.density->frame(ms, drew)) return;
    ++loop.densityChanges;
    loop.resize = true;
    // clang-format off
    EM_ASM({ (Module.bonbonDensityLog = Module.bonbonDensityLog || []).push($0); }, loop.density->ratio());
    // clang-format on
    ENGINE_LOG_INFO("drawing %.3g canvas pixels a CSS pixel (was %.3g)", double(loop.density->ratio()),
                    double(before));
}

// The loop's one object outlives main(), which the browser leaves before the first frame.
// Runs outside the animation frame: the runtime's exit unwinds through a callback that
// knows how to catch it.
void end(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    loop->app.reset();
    const int rc = loop->finish ? loop->finish(loop->rc) : loop->rc;
    loop->delegate.reset();
    delete loop;
    emscripten_force_exit(rc);
}

EM_BOOL stop(Loop& loop, int rc) {
    loop.rc = rc;
    emscripten_async_call(end, &loop, 0);
    return EM_FALSE;
}

// One step; the picture is made only when `draw` (a step nobody sees is not drawn). The run's
// last frame is always drawn, for its screenshot and the dump's draw calls.
bool step(engine::Application& app, bool draw) {
    const engine::RunOptions& options = app.options();
    if (!options.drawLastFrameOnly) {
        const bool lastOfRun = options.frames >= 0 && app.frame() + 1 >= options.frames;
        engine::Director::getInstance().setDrawing(draw || lastOfRun);
    }
    return app.stepFrame();
}

void report(const Loop& loop) {
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    EM_ASM({ Module.bonbonPacing = ({frames : $0, idle : $1, doubled : $2, ms : $3, density : $4, changes : $5, drawn : $6, workMs : $7, longWork : $8}); },
           loop.frames, loop.idle, loop.doubled, loop.last - loop.first, loop.density->ratio(), loop.densityChanges,
           loop.drawn, loop.workMs, loop.longWork);
    // clang-format on
}

// Steps follow the animation frame's own timestamp: the time the browser will show the
// frame at, steadier than a clock read inside the callback.
EM_BOOL tick(double now, void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (loop.hidden) {
        loop.last = -1;
        return EM_TRUE;
    }
    engine::Application& app = *loop.app;
    // Between frames, as a key from the keyboard would arrive.
    for (; loop.backs > 0; --loop.backs) {
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.keyPressed(engine::KeyCode::Back);
        events.keyReleased(engine::KeyCode::Back);
    }
    keepCanvas(loop);
    if (app.options().fast) {
        const double start = emscripten_get_now();
        bool more = true;
        while (more) {
            more = emscripten_get_now() - start < kFastBudgetMs;
            if (!step(app, !more)) return stop(loop, app.finish());
        }
        return EM_TRUE;
    }
    const double interval = engine::Director::getInstance().getAnimationInterval() * 1000.0;
    if (loop.first < 0) loop.first = now;
    const double since = loop.last < 0 ? 0 : now - loop.last;
    loop.owed += loop.last < 0 ? interval : since;
    loop.last = now;
    if (loop.owed > kMaxOwedMs) loop.owed = kMaxOwedMs;
    int steps = 0;
    while (loop.owed > interval - kEarlyMs) {
        loop.owed -= interval;
        ++steps;
    }
    ++loop.frames;
    if (steps == 0) ++loop.idle;
    if (steps > 1) ++loop.doubled;
    if ((loop.frames & 15) == 0) report(loop);
    const double workStart = emscripten_get_now();
    for (int i = 0; i < steps; ++i)
        if (!step(app, i == steps - 1)) {
            report(loop);
            return stop(loop, app.finish());
        }
    if (steps > 0) {
        const double work = emscripten_get_now() - workStart;
        if (engine::Director::getInstance().lastFrameDrawn()) {
            ++loop.drawn;
            loop.workMs += work;
            if (work > loop.interval) ++loop.longWork;
        }
        judgeDensity(loop, since);
    }
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (!loop.app) return EM_FALSE;
    if (event->hidden) {
        loop.hidden = true;
        loop.app->enterBackground();
        // SDL's audio runs on its own in the page; suspend the whole context.
        // JavaScript: the C++ formatter would break its arrows and ===.
        // clang-format off
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && ctx.state === 'running') {
                Module.bonbonSuspendedAudio = true;
                ctx.suspend();
            }
        });
        // clang-format on
    } else {
        loop.hidden = false;
        loop.last = -1;
        loop.owed = 0;
        loop.app->enterForeground();
        // JavaScript: the C++ formatter would break its arrows and ===.
        // clang-format off
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && Module.bonbonSuspendedAudio) {
                Module.bonbonSuspendedAudio = false;
                ctx.resume();
            }
        });
        // clang-format on
    }
    return EM_FALSE;
}

}  // namespace

// The page's back: the phone's back gesture or the browser's back button.
extern "C" EMSCRIPTEN_KEEPALIVE void bonbon_back(void* loop) { ++static_cast<Loop*>(loop)->backs; }

void runMainLoop(std::unique_ptr<engine::ApplicationDelegate> delegate,
                 std::unique_ptr<engine::Application> app, std::function<int(int)> finish) {
    auto* loop = new Loop{std::move(delegate), std::move(app), std::move(finish)};
    if (!loop->app->start()) {
        loop->rc = 1;
        return end(loop);
    }
    if (loop->app->options().frames == 0) {
        loop->rc = loop->app->finish();
        return end(loop);
    }
    loop->density = densityFor(loop->app->options());
    sizeCanvas(*loop);
    emscripten_set_visibilitychange_callback(loop, EM_FALSE, onVisibility);
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    EM_ASM({ Module.bonbonBack = () => Module._bonbon_back($0); }, loop);
    // clang-format on
    emscripten_request_animation_frame_loop(tick, loop);
    // main() returns into the browser, which calls back on every animation frame.
    emscripten_exit_with_live_runtime();
}

}  // namespace web
