#pragma once
// The run loop and the host window. An Application drives the Director frame by frame on
// a fixed step of the frame interval (the game never reads the wall clock): in a window it
// paces frames to real time, with `fast` it runs as fast as it can. Each frame waits once:
// for the screen's refresh in its swap (vsync, where the display's rate is a whole multiple
// of the frame rate and the driver waits), else for its deadline. A still screen is not
// swapped, and runs a few frames per wake-up. Headless runs use the null renderer;
// offscreen runs use SDL's offscreen video driver with a real GLES context.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/InputScript.h"

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// What the game implements to receive the lifecycle.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void initGLContextAttrs(GLContextAttrs& attrs) { (void)attrs; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

struct RunOptions {
    enum class Video { Window, Offscreen, Headless };
    Video video = Video::Window;
    bool fast = false;    // virtual clock as fast as possible
    int64_t frames = -1;  // stop after this many frames; -1: until the game ends
    bool fullscreen = false;
    Size windowSize{480, 800};  // window size in screen points (offscreen and headless: the frame)
    // Size the first window to the usable screen instead (windowSize is the fallback).
    bool fitToScreen = false;
    std::string title = "Bonbon";
    std::string icon;        // picture file of the window's icon; none when empty or unreadable
    std::string screenshot;  // PNG of the last frame, written at the end
    // A file that keeps the GL programs between runs, so later starts skip the shader
    // compiler; none when empty.
    std::string programCache;
    // Draw nothing until the run ends, then the last frame once: for runs nobody watches,
    // which only want its picture or its draw calls.
    bool drawLastFrameOnly = false;
    std::vector<ScriptEvent> input;  // scripted events by frame number
    bool firstFingerOnly = false;    // fingers that land while one is down are ignored
    // Called once the display is made, just before the game launches: from here SDL's
    // other subsystems may be started, on any thread (e.g. the audio device).
    std::function<void()> beforeLaunch;
    // Called once after the last frame (e.g. to write a state dump).
    std::function<void()> onFinish;
    // Headless frames still build the draw lists nothing submits, so their draw calls can
    // be counted; a bot that only plays turns this off and runs several times faster.
    bool headlessDrawLists = true;
    // Called when the player switches fullscreen (F11, Alt+Enter), with the new state.
    std::function<void(bool)> onFullscreenChanged;
    // False where the host owns the screen (a browser page, an Android activity): the game
    // offers no fullscreen switch there.
    bool fullscreenSwitch = true;
    // The host has no back key (a browser): screens show a back button instead.
    bool backButton = false;
    // A browser page's canvas pixels per CSS pixel, fixed; 0: the page adapts it to what the
    // device draws in time (never on the virtual clock, nor for a screenshot).
    float density = 0;
};

// The first window's size on a screen whose usable area is `usable`: about 90 % of its
// height at the design's aspect ratio, narrowed when the screen is narrower than that.
Size fitWindowToScreen(Size usable, Size design);
// The first window: fitted to the usable screen when it is known (SDL gives it in the units
// windows are made in), else the design size times the screen's scale.
Size firstWindowSize(Size usable, Size design, float scale);
// Screen refreshes to show each frame for: the display's rate when it is a whole multiple
// of the frame rate (60 Hz: 1, 120 Hz: 2; unknown counts as 60 Hz), else 0, and the frames
// are paced by the clock.
int refreshesPerFrame(int refreshHz, double interval);

class Application {
public:
    Application(ApplicationDelegate& delegate, RunOptions options);
    // Once started, resets the Director (scenes, timers, caches) while the GL context still
    // lives, then closes the window.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the video (per options), calls the delegate's launch, runs frames until the game
    // ends, the frame limit is reached or the window closes. Exit code: 0, or 1 when the
    // display or GL context cannot be had (with one line saying so and how to run headless).
    int run();

    // For tests: set up without running, then step frame by frame.
    bool start();
    bool stepFrame();
    // After the last frame: the screenshot and onFinish of the options; run's exit code.
    int finish();
    int64_t frame() const { return frame_; }
    static Application* current();
    const RunOptions& options() const { return options_; }
    // Leaving and re-entering the app (the window's minimise/restore do this): the delegate
    // hears of it and all sound is held meanwhile.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const;
    // Desktop fullscreen on or off (F11 and Alt+Enter switch it); reports the change.
    // Without a window (headless, offscreen) only the state changes.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    bool canSwitchFullscreen() const { return options_.fullscreenSwitch; }
    // The host sized the drawable itself (a browser page drawing at another density): the
    // game's frame and its touches follow, and the frame is drawn whole next.
    void drawableResized(int width, int height);
    // Writes the last drawn frame as PNG; false without pixels (headless) or on error.
    bool saveScreenshot(const std::string& path);

private:
    // The three parts of a frame around the game's own step: the window's events as the
    // game's touches and keys, the script's events due by this frame, and the wait for
    // the next frame.
    void translateEvents();
    void deliverScriptedInput();
    void pace(double interval, std::chrono::steady_clock::time_point frameStart, bool shown);
    void chooseVsync();
    // Game frames a still screen runs per wake-up: more where input ends the wait at once,
    // fewer where it is only seen when the wait is over.
    static constexpr int kStillBatch = 8, kStillBatchPolled = 4;
    static constexpr int kUnpacedSwaps = 5;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ApplicationDelegate& delegate_;
    RunOptions options_;
    int64_t frame_ = 0;
};

}  // namespace engine
