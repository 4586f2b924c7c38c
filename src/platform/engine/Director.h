#pragma once
// Director: owns the running scene, the frame step, and the engine's managers.
//
// One frame (mainLoop): switch to a pending scene, advance a running fade, advance the
// scheduler by dt (per-frame updates, timers, then running actions), draw. The run loop
// delivers the frame's input to the event dispatcher before calling mainLoop.
// A frame whose draw list, target and textures are those of the frame last drawn would
// draw the same picture: it is not handed to the renderer (nothing on screen moves, so
// nothing is drawn or shown), while the game's frame still runs and counts.
// The whole design area is always shown. On a frame taller than the design the design width
// (480) spans the frame's width and the visible height grows with the frame's aspect ratio;
// the visible origin is (0, (designHeight - visibleHeight) / 2). On a wider frame the design
// height spans the frame's height, the visible area is the design area and it is centred
// between two bars of a calm dark colour.
// A screen is laid out once, for the visible area when it is handed to the Director; when
// the frame changes shape later the screen keeps that layout and is fitted whole into the
// new frame (with bars where the shapes differ). The next screen is laid out for the new shape.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/ActionManager.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Scheduler.h"

namespace engine {

class Scene;
class RenderBackend;
class RenderQueue;

class Director {
public:
    static Director& getInstance();
    // The director, or null once it has been destroyed at exit (for destructors that may
    // run after it).
    static Director* instanceIfAlive();
    // Tears down scenes, listeners, timers, actions and caches and restores defaults; for a
    // fresh start in tests and at shutdown. The renderer stays.
    void reset();

    // --- screens ------------------------------------------------------------------
    // The first scene enters at once (onEnter, onEnterTransitionDidFinish); with a scene
    // already running this is replaceScene.
    void runWithScene(std::shared_ptr<Scene> scene);
    // The switch happens at the start of the next frame; until then getRunningScene() is
    // still the old scene.
    void replaceScene(std::shared_ptr<Scene> scene);
    // Fades the old scene out to `color` over half the duration and the new one in over
    // the other half; input delivery is off meanwhile and is switched on at the end, then
    // the new scene gets onEnterTransitionDidFinish. The old scene's onExit and the new
    // one's onEnter come on the frame that crosses the half-way point. Time counts from the
    // call: each later mainLoop adds its dt. A replace or fade asked for during a fade
    // cuts the running one short (input back on; an incoming scene not yet entered is
    // dropped).
    void replaceSceneWithFade(std::shared_ptr<Scene> scene, float duration, Color3B color = Color3B::black());
    // The scene the game sees as current (the incoming one during a fade).
    Scene* getRunningScene() const;
    bool isInTransition() const;

    // --- display ------------------------------------------------------------------
    void setDesignResolutionSize(Size design);
    Size getDesignResolutionSize() const { return design_; }
    // Drawable size in pixels; the visible area follows from it.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    // The visible area a screen built now is laid out for.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The area of the running screen that is shown (its visible area when it was handed
    // over), and where it lands in the frame: framebuffer pixels, y up.
    Rect getShownArea() const;
    Rect getShownPixels() const;
    // Window pixel (y down, from the top-left) to design units (y up), for the running screen.
    Vec2 convertToDesign(Vec2 pixel) const;
    // Transform from design units to framebuffer pixels (y up), for the running screen.
    AffineTransform designToPixels() const;
    // The colour of the bars beside (or above and below) a screen of another shape.
    static constexpr Color4F kBarColor{0.11f, 0.09f, 0.15f, 1.0f};
    // A screen's full-screen background carries this name; beside the game, where the frame
    // has room, its picture under kBackdropFolder (a tiny soft copy) is stretched over the
    // bars, dimmed. Without that copy the bars stay plain.
    static constexpr const char* kBackgroundName = "screenBackground";
    static constexpr const char* kBackdropFolder = "backdrop/";
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- loop ---------------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // Background/foreground: while stopped, mainLoop does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame of dt seconds. Returns false once end() was called.
    bool mainLoop(float dt);
    // The game's side of one frame of dt seconds (fade, timers, actions) with nothing drawn
    // and no frame counted: to play a stretch of the game out at once.
    void advanceWithoutDrawing(float dt);
    // Off: frames advance the game but hand nothing to the renderer (a run that only wants
    // its last picture); drawScene() still draws.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }
    uint64_t getTotalFrames() const { return frames_; }
    // Whether the last mainLoop handed a frame to the renderer (false for a still screen).
    bool lastFrameDrawn() const;
    // Frames handed to the renderer so far (mainLoop's and drawScene's), and how many of
    // them it was asked to draw again only where quads changed.
    uint64_t framesRendered() const;
    uint64_t framesRenderedInPart() const;
    // Off: every frame that changes is drawn whole (to compare the two pictures).
    void setPartialRedraws(bool on);
    // The next frame is drawn even if nothing in it changed: what the screen shows may be
    // lost (a window uncovered, a texture id handed out again).
    void redrawNextFrame();
    // Asks the run loop to end after this frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // --- services -----------------------------------------------------------------
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }
    // The renderer in use (a null renderer until a real one is installed).
    RenderBackend& getRenderer();
    // Whether frames become pixels; headless runs read only the sizes of pictures.
    bool drawsPictures() const;
    void setRenderer(std::unique_ptr<RenderBackend> renderer);
    // Draws the running scene into the renderer, changed or not (mainLoop draws the frames
    // that changed).
    void drawScene();
    // Draw statistics of the last frame drawn.
    int lastDrawCalls() const;
    // Screens covered by the last frame's quads (see RenderQueue::overdraw).
    double lastOverdraw() const;
    // The last frame's draw list, for tests and benchmarks that look at its batches.
    const RenderQueue& lastRenderQueue() const;
    // Lets quads join earlier draw calls they do not overlap and additive quads batch with
    // normal ones (on by default; see RenderQueue).
    void setBatchMerging(bool on);

private:
    Director();
    ~Director();
    void setNextScene();
    void advanceFade(float dt);
    void abortFade();
    void composeFrame(bool render, bool always);
    // Draws the running screen's backdrop over the whole frame; false when it has none.
    bool drawBackdrop(const Node& scene);
    Rect visibleRect() const;
    static bool s_alive;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Size design_{480, 800};
    Size frame_{480, 800};
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool drawing_ = true;
    bool ending_ = false;
    uint64_t frames_ = 0;
};

}  // namespace engine
