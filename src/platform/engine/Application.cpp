// Run loop and host window. Sections: video set-up, background and foreground, the frame
// step, input translation, pacing, shutdown.
#include "platform/engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/internal/DisplayScale.h"
#include "platform/engine/internal/RenderBackend.h"
#include "platform/engine/internal/SoftwareRasterizer.h"

namespace engine {

namespace {
// Set by start(), not by the constructor, so current() is null until then. The destructor clears
// it only while it still points to the object being destroyed.
Application* g_current = nullptr;

// Writes to stderr rather than to the log. Each caller then leaves start() with false, which run()
// turns into exit code 1.
void reportNoDisplay(const std::string& why) {
    std::fprintf(stderr, "bonbon: no display available (%s); run with --headless or --offscreen\n",
                 why.c_str());
}

// Keys without a case still reach the game, as KeyCode::Other. Both Enter keys give the same code.
KeyCode keyCodeOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return KeyCode::Other;
    }
}

// Alt+Enter and F11 belong to the window, not to the game.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}
}  // namespace

// Gives the largest window of the design's shape within 90% of the usable area, trying the height
// first. A 720 x 1280 design on 1920 x 1080 gets height 972 and width 546.75, rounded to 547. A
// 2000 x 1000 design on 1000 x 1000 would be 1800 wide, so the width is cut to 900 and the height
// follows at 450. Sizes of zero or less return the design unchanged, which also keeps the
// divisions defined.
Size fitWindowToScreen(Size usable, Size design) {
    if (usable.width <= 0 || usable.height <= 0 || design.width <= 0 || design.height <= 0) return design;
    float height = usable.height * 0.9f;
    float width = height * design.width / design.height;
    if (width > usable.width * 0.9f) {
        width = usable.width * 0.9f;
        height = width * design.height / design.width;
    }
    return {std::round(width), std::round(height)};
}

// The scale counts only when the usable area is unknown: a 720 x 1280 design at scale 1.5 then
// opens at 1080 x 1920.
Size firstWindowSize(Size usable, Size design, float scale) {
    if (usable.width > 0 && usable.height > 0) return fitWindowToScreen(usable, design);
    return {std::round(design.width * scale), std::round(design.height * scale)};
}

struct Application::Impl {
    bool sdlStarted = false;
    bool fullscreen = false;
    SDL_Keycode swallowedKey = SDLK_UNKNOWN;  // a fullscreen key whose release the game must not see
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool started = false;
    bool quit = false;
    bool background = false;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> touch id (1, 2, ...; 0 is the mouse)
    size_t nextScripted = 0;
    std::chrono::steady_clock::time_point deadline;
    // Screen refreshes a shown frame waits for (0: the deadline paces every frame); swaps
    // that keep returning early show the driver does not wait after all.
    int vsync = 0;
    int unpacedSwaps = 0;
    std::chrono::steady_clock::time_point lastSwap;
    int stillFrames = 0;   // in a row, while the screen shows no change
    int effectsHeard = 0;  // effects asked for by the frames paced so far
    // The window's events can end a wait (else a wait sleeps its whole time).
    bool eventWake = false;

    // The drawable as the host sized it itself (a page drawing at another density); 0: SDL's.
    int hostWidth = 0, hostHeight = 0;

    void drawableSize(int& w, int& h) const {
        if (hostWidth > 0 && hostHeight > 0) {
            w = hostWidth;
            h = hostHeight;
            return;
        }
        SDL_GL_GetDrawableSize(window, &w, &h);
    }
    void updateFrameSize() {
        int w = 0, h = 0;
        drawableSize(w, h);
        if (w > 0 && h > 0) Director::getInstance().setFrameSize(Size(float(w), float(h)));
    }
    // Window points to drawable pixels (they differ on HiDPI screens).
    Vec2 toPixels(float x, float y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        drawableSize(dw, dh);
        float sx = ww > 0 ? float(dw) / ww : 1.0f, sy = wh > 0 ? float(dh) / wh : 1.0f;
        return {x * sx, y * sy};
    }
    Vec2 fingerToPixels(float nx, float ny) const {
        int dw = 0, dh = 0;
        drawableSize(dw, dh);
        return {nx * dw, ny * dh};
    }
    void shutdownVideo() {
        if (context) SDL_GL_DeleteContext(context);
        context = nullptr;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlStarted = false;
    }
};

Application::Application(ApplicationDelegate& delegate, RunOptions options)
    : impl_(std::make_unique<Impl>()), delegate_(delegate), options_(std::move(options)) {}

Application::~Application() {
    // A device still being opened would start SDL's audio while the video shuts down.
    Audio::getInstance().waitForInit();
    // Balances the suspend() of enterBackground() when the application ends while still in the
    // background.
    if (impl_->background) Audio::getInstance().unsuspend();
    // A software driver takes some 60 ms to let its context go: the player's window goes
    // at once.
    if (impl_->window) SDL_HideWindow(impl_->window);
    Director& director = Director::getInstance();
    // Set only once start() has installed a renderer; after an earlier failure the director is
    // left as it was.
    if (impl_->started) {
        // Textures go back to the renderer while its context still lives.
        director.reset();
        // Must come before shutdownVideo(), or the director would still hold a renderer whose
        // context is gone.
        director.setRenderer(std::make_unique<NullRenderer>());
    }
    impl_->shutdownVideo();
    if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

// --- video set-up ----------------------------------------------------------------------

bool Application::start() {
    g_current = this;
    Director& director = Director::getInstance();
    Impl& d = *impl_;

    if (options_.video == RunOptions::Video::Headless) {
        director.setRenderer(std::make_unique<NullRenderer>(options_.headlessDrawLists));
        director.setFrameSize(options_.windowSize);
        // No window to fill, but the game sees the state it asked for.
        d.fullscreen = options_.fullscreen;
        if (options_.drawLastFrameOnly) director.setDrawing(false);
    } else {
        const bool offscreen = options_.video == RunOptions::Video::Offscreen;
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (offscreen && !requested) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#ifndef __EMSCRIPTEN__
        // Probing for a display that is not there prints noise of its own; say it once.
        if (!offscreen && !requested && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            reportNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            reportNoDisplay(SDL_GetError());
            return false;
        }
        d.sdlStarted = true;
        if (offscreen && !requested) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // later windows pick their own
        const char* driver = SDL_GetCurrentVideoDriver();
        // Without a windowing system SDL quietly falls back to a driver with no window.
        if (!offscreen && driver && !requested &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            reportNoDisplay(std::string("no windowing system, SDL picked the ") + driver + " driver");
            d.shutdownVideo();
            return false;
        }

        GLContextAttrs attrs;
        delegate_.initGLContextAttrs(attrs);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencil);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen && !offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        d.fullscreen = options_.fullscreen && !offscreen;
        Size windowSize = options_.windowSize;
        if (options_.fitToScreen && !offscreen) {
            SDL_Rect usable{0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
            // SDL gives X11 windows no scale of their own: the desktop's is in its resources.
            const float scale = driver && std::strcmp(driver, "x11") == 0 ? x11Scale() : 1.0f;
            if (scale != 1.0f) ENGINE_LOG_INFO("display scale %.2f (Xft.dpi or GDK_SCALE)", double(scale));
            windowSize = firstWindowSize(Size(float(usable.w), float(usable.h)),
                                         director.getDesignResolutionSize(), scale);
        }
        double pixels = double(windowSize.width) * double(windowSize.height);
        if (SDL_DisplayMode desktop; d.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
            pixels = double(desktop.w) * double(desktop.h);
        sizeSoftwareRasterizer(pixels);
        std::string error;
        for (int major : {2, 3}) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            d.window =
                SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 int(windowSize.width), int(windowSize.height), flags);
            if (d.window) d.context = SDL_GL_CreateContext(d.window);
            if (d.context) break;
            error = SDL_GetError();
            if (d.window) SDL_DestroyWindow(d.window);
            d.window = nullptr;
        }
        if (!d.context) {
            reportNoDisplay(error);
            d.shutdownVideo();
            return false;
        }
        SDL_GL_MakeCurrent(d.window, d.context);
        if (!options_.icon.empty() && !offscreen) {
            if (SDL_Surface* icon = IMG_Load(options_.icon.c_str())) {
                SDL_SetWindowIcon(d.window, icon);
                SDL_FreeSurface(icon);
            } else {
                ENGINE_LOG_WARN("window icon %s: %s", options_.icon.c_str(), IMG_GetError());
            }
        }
        // The virtual clock must not wait for the screen.
        if (options_.fast)
            SDL_GL_SetSwapInterval(0);
        else
            chooseVsync();
        // X11 and Wayland wait for events without polling; SDL polls the others every
        // millisecond, and a sleep costs less.
        d.eventWake =
            !offscreen && driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
        auto renderer = createGLRenderer(options_.programCache);
        if (!renderer) {
            reportNoDisplay("the OpenGL ES shaders could not be set up");
            d.shutdownVideo();
            return false;
        }
        director.setRenderer(std::move(renderer));
        d.updateFrameSize();
        if (options_.drawLastFrameOnly) director.setDrawing(false);
    }

    d.started = true;
    if (options_.beforeLaunch) options_.beforeLaunch();
    if (!delegate_.applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("the game did not finish launching");
        return false;
    }
    d.deadline = std::chrono::steady_clock::now();
    return true;
}

// --- background and foreground -----------------------------------------------------------

void Application::enterBackground() {
    // Several SDL events can report the same change, such as a minimized and a hidden window. Only
    // the first one suspends the audio and tells the delegate; enterForeground() has the matching
    // guard.
    if (impl_->background) return;
    impl_->background = true;
    Audio::getInstance().suspend();
    delegate_.applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!impl_->background) return;
    impl_->background = false;
    delegate_.applicationWillEnterForeground();
    Audio::getInstance().unsuspend();
    Director::getInstance().redrawNextFrame();
    // The time away is not game time: pace on from now.
    impl_->deadline = std::chrono::steady_clock::now();
}

bool Application::isInBackground() const { return impl_->background; }

// The flag and the callback follow only a switch that SDL accepted. Without an on-screen window
// there is nothing to switch, so the flag changes and the callback runs at once. Asking for the
// current state does nothing.
void Application::setFullscreen(bool on) {
    Impl& d = *impl_;
    if (on == d.fullscreen) return;
    if (d.window && options_.video == RunOptions::Video::Window) {
        if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            ENGINE_LOG_WARN("fullscreen: %s", SDL_GetError());
            return;
        }
        // The frame size is refreshed here, so onFullscreenChanged does not have to wait for the
        // resize event to see it.
        d.updateFrameSize();
    }
    d.fullscreen = on;
    if (options_.onFullscreenChanged) options_.onFullscreenChanged(on);
}

bool Application::isFullscreen() const { return impl_->fullscreen; }

void Application::drawableResized(int width, int height) {
    if (!impl_->window) return;
    impl_->hostWidth = width;
    impl_->hostHeight = height;
    impl_->updateFrameSize();
    Director::getInstance().redrawNextFrame();
}

// --- the frame step ----------------------------------------------------------------------

bool Application::stepFrame() {
    translateEvents();
    deliverScriptedInput();

    Director& director = Director::getInstance();
    Impl& d = *impl_;
    const double interval = director.getAnimationInterval();
    const auto frameStart = std::chrono::steady_clock::now();
    director.mainLoop(static_cast<float>(interval));
    if (director.isAnimating()) Audio::getInstance().advanceClock(interval);
    // A still screen is neither drawn nor shown again.
    const bool drew = director.isAnimating() && director.lastFrameDrawn();
    if (d.window && drew) {
        SDL_GL_SwapWindow(d.window);
        // Nothing waits for the screen on the virtual clock: wait for the frame here, or
        // a software GL queues frames (and their memory) without bound.
        if (options_.fast) director.getRenderer().finish();
    }
    ++frame_;
    const bool last = d.quit || director.isEnding() || (options_.frames >= 0 && frame_ >= options_.frames);
    // Nothing follows the last frame to wait for.
    if (!last) pace(interval, frameStart, drew && d.window);
    return !last;
}

// --- input translation -------------------------------------------------------------------

// The window's events, in the game's terms: touches in design units, keys, and the
// window's own changes of size and of foreground.
void Application::translateEvents() {
    Director& director = Director::getInstance();
    EventDispatcher& events = director.getEventDispatcher();
    Impl& d = *impl_;
    if (!d.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                d.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    d.mouseDown = true;
                    events.touchBegan(
                        0, director.convertToDesign(d.toPixels(float(e.button.x), float(e.button.y))));
                }
                break;
            case SDL_MOUSEMOTION:
                if (d.mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    events.touchMoved(
                        0, director.convertToDesign(d.toPixels(float(e.motion.x), float(e.motion.y))));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && d.mouseDown &&
                    e.button.which != SDL_TOUCH_MOUSEID) {
                    d.mouseDown = false;
                    events.touchEnded(
                        0, director.convertToDesign(d.toPixels(float(e.button.x), float(e.button.y))));
                }
                break;
            case SDL_FINGERDOWN: {
                if (options_.firstFingerOnly && !d.fingers.empty()) break;
                int id = 1;
                while (true) {
                    bool used = false;
                    for (auto& [f, t] : d.fingers) used |= t == id;
                    if (!used) break;
                    ++id;
                }
                d.fingers[e.tfinger.fingerId] = id;
                events.touchBegan(id, director.convertToDesign(d.fingerToPixels(e.tfinger.x, e.tfinger.y)));
                break;
            }
            case SDL_FINGERMOTION:
                if (auto it = d.fingers.find(e.tfinger.fingerId); it != d.fingers.end())
                    events.touchMoved(it->second,
                                      director.convertToDesign(d.fingerToPixels(e.tfinger.x, e.tfinger.y)));
                break;
            case SDL_FINGERUP:
                if (auto it = d.fingers.find(e.tfinger.fingerId); it != d.fingers.end()) {
                    events.touchEnded(it->second,
                                      director.convertToDesign(d.fingerToPixels(e.tfinger.x, e.tfinger.y)));
                    d.fingers.erase(it);
                }
                break;
            case SDL_KEYDOWN:
                if (isFullscreenKey(e.key.keysym)) {
                    d.swallowedKey = e.key.keysym.sym;
                    if (!e.key.repeat) setFullscreen(!d.fullscreen);
                    break;
                }
                if (!e.key.repeat) events.keyPressed(keyCodeOf(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == d.swallowedKey) {
                    d.swallowedKey = SDLK_UNKNOWN;
                    break;
                }
                events.keyReleased(keyCodeOf(e.key.keysym.sym));
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        chooseVsync();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // What the window showed may be gone.
                        director.redrawNextFrame();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        d.updateFrameSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        enterForeground();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            default:
                break;
        }
    }
}

// Scripted events of this frame, before the frame runs; late ones are not dropped.
void Application::deliverScriptedInput() {
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    Impl& d = *impl_;
    const auto& script = options_.input;
    while (d.nextScripted < script.size() && script[d.nextScripted].frame <= frame_) {
        const ScriptEvent& ev = script[d.nextScripted++];
        switch (ev.kind) {
            case ScriptEvent::Kind::Down:
                events.touchBegan(0, ev.position);
                break;
            case ScriptEvent::Kind::Move:
                events.touchMoved(0, ev.position);
                break;
            case ScriptEvent::Kind::Up:
                events.touchEnded(0, ev.position);
                break;
            case ScriptEvent::Kind::Tap:
                events.touchBegan(0, ev.position);
                events.touchEnded(0, ev.position);
                break;
            case ScriptEvent::Kind::KeyBack:
                events.keyPressed(KeyCode::Back);
                events.keyReleased(KeyCode::Back);
                break;
        }
    }
}

// --- pacing ------------------------------------------------------------------------------

// Refreshes per game frame: the display's rate when it is a whole multiple of the frame
// rate (60 Hz: 1, 120 Hz: 2), else 0: a 75 or 144 Hz display would show the frames at
// uneven intervals in step with its refresh, and the deadline shows them evenly.
int refreshesPerFrame(int refreshHz, double interval) {
    if (refreshHz <= 0) refreshHz = 60;  // unknown: most displays
    const double ratio = refreshHz * interval;
    const long n = std::lround(ratio);
    if (n < 1 || std::abs(ratio - double(n)) > 0.05 * double(n)) return 0;
    return int(n);
}

void Application::chooseVsync() {
    Impl& d = *impl_;
    d.vsync = 0;
    d.unpacedSwaps = 0;
    if (!d.window || options_.fast) return;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(d.window);
    const int hz = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    const int n = refreshesPerFrame(hz, Director::getInstance().getAnimationInterval());
    if (n > 0 && SDL_GL_SetSwapInterval(n) == 0) {
        d.vsync = n;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    ENGINE_LOG_DEBUG("pacing: %d Hz display, %s", hz, d.vsync ? "vsync" : "deadline");
}

// One wait a frame: a frame shown with vsync has waited in its swap; any other waits for
// its deadline. A still screen runs a few game frames per wake-up (kStillBatch): they draw
// nothing, and the game's clock owes nothing to the wall clock, so they may run early.
void Application::pace(double interval, std::chrono::steady_clock::time_point frameStart, bool shown) {
#ifdef __EMSCRIPTEN__
    // In a browser the page's animation frames pace the loop.
    (void)interval;
    (void)frameStart;
    (void)shown;
#else
    if (options_.fast) return;
    Impl& d = *impl_;
    using namespace std::chrono;
    const auto step = duration_cast<steady_clock::duration>(duration<double>(interval));
    auto now = steady_clock::now();
    if (shown && d.vsync > 0) {
        const bool early = now - d.lastSwap < step / 2;
        d.lastSwap = now;
        d.unpacedSwaps = early ? d.unpacedSwaps + 1 : 0;
        if (d.unpacedSwaps >= kUnpacedSwaps) {
            ENGINE_LOG_INFO("pacing: the driver does not wait for the screen; pacing by the clock");
            SDL_GL_SetSwapInterval(0);
            d.vsync = 0;
        } else {
            d.stillFrames = 0;
            d.deadline = now;
            return;
        }
    }
    d.deadline += step;
    // Only a run with a screen has still frames to run early: a headless one in real time
    // is kept for its sound, whose effects must come at their frames' times.
    const bool sounded = Audio::getInstance().effectsPlayed() != d.effectsHeard;
    d.effectsHeard = Audio::getInstance().effectsPlayed();
    if (shown || !d.window || sounded) {
        d.stillFrames = 0;
        // Frames run early while the screen was still are not waited back in.
        d.deadline = std::min(d.deadline, now + step);
    } else if (++d.stillFrames % (d.eventWake ? kStillBatch : kStillBatchPolled) != 0) {
        return;
    }
    // A frame that was slow by its own work (the loading screen's preload) is caught up
    // by the frames after it, so it does not push back everything that follows; a stall
    // from outside the loop (the process stopped, the window dragged) starts afresh.
    if (now - d.deadline > milliseconds(250) + (now - frameStart)) d.deadline = now;
    if (d.deadline <= now) return;
    if (!d.eventWake) {
        std::this_thread::sleep_until(d.deadline);
        return;
    }
    // The player's input ends the wait; a pointer only passing over the window does not.
    while (now < d.deadline) {
        const auto left = duration_cast<milliseconds>(d.deadline - now + milliseconds(1) - nanoseconds(1));
        SDL_WaitEventTimeout(nullptr, int(left.count()));
        if (!d.mouseDown) SDL_FlushEvent(SDL_MOUSEMOTION);
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            // Shown at once, and the frames after it at their pace from now.
            d.deadline = steady_clock::now();
            return;
        }
        now = steady_clock::now();
    }
#endif
}

// --- run and shutdown ----------------------------------------------------------------------

bool Application::saveScreenshot(const std::string& path) {
    Director& director = Director::getInstance();
    // A null renderer has no pixels to read back.
    if (director.getRenderer().isNull()) return false;
    // Draw the last frame again: after a swap the back buffer's contents are undefined.
    director.drawScene();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!director.getRenderer().readPixels(pixels, w, h)) return false;
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a picture of the screen is opaque
    // The surface borrows the pixel buffer instead of copying it, so pixels must stay alive and
    // unresized until the surface is freed. Each row is w * 4 bytes, one byte per channel.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOG_ERROR("screenshot: %s", SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    // Freed before the result is checked, so success and failure both release it.
    SDL_FreeSurface(surface);
    if (rc != 0) {
        ENGINE_LOG_ERROR("screenshot: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

int Application::run() {
    // A failed start skips finish(), so neither the screenshot nor onFinish happens.
    if (!start()) return 1;
    // stepFrame() runs a frame before it looks at the limit, so a limit of 0 has to be caught
    // here.
    if (options_.frames != 0)
        while (stepFrame()) {
        }
    return finish();
}

int Application::finish() {
    int rc = 0;
    Director& director = Director::getInstance();
    if (options_.drawLastFrameOnly && impl_->started && !director.isDrawing()) {
        director.setDrawing(true);
        // The screenshot draws it too.
        if (director.getRenderer().isNull()) director.drawScene();
    }
    if (!options_.screenshot.empty()) {
        // Asking for a screenshot from a null renderer only prints a message and leaves the result
        // at 0; a failed write returns 1.
        if (director.getRenderer().isNull()) {
            std::fprintf(stderr, "bonbon: no screenshot written: screenshots need --offscreen or a window\n");
        } else if (!saveScreenshot(options_.screenshot)) {
            std::fprintf(stderr, "bonbon: could not write the screenshot %s\n", options_.screenshot.c_str());
            rc = 1;  // asked for a file and got none: not a success
        }
    }
    // Runs even when the screenshot failed, and before the destructor resets the director and
    // closes the window.
    if (options_.onFinish) options_.onFinish();
    return rc;
}

}  // namespace engine
