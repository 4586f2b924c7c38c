#include "platform/engine/Director.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Animation.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/RedrawRegions.h"
#include "platform/engine/internal/RenderBackend.h"

namespace engine {

namespace {

// Frame steps are floats summed in double; this close to a boundary counts as reached, so
// a 0.5 s fade at 1/60 s ends on frame 30.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

bool Director::s_alive = false;

// The fade: `from` is shown (and running) until the half-way point, `to` after it; a
// colour layer over them goes from clear to opaque and back.
struct Fade {
    std::shared_ptr<Scene> from, to;
    Rect toArea;  // the visible area `to` was laid out for
    double duration = 0, elapsed = 0;
    Color3B color;
    bool swapped = false;
};

struct Director::Impl {
    std::shared_ptr<Scene> running;  // the scene drawn and entered
    std::shared_ptr<Scene> next;     // a plain replacement waiting for the next frame
    Rect runningArea, nextArea;      // the visible areas they were laid out for
    std::optional<Fade> fade;
    std::shared_ptr<LayerColor> fadeLayer;
    std::unique_ptr<RenderBackend> renderer = std::make_unique<NullRenderer>();
    RenderQueue queue;
    int lastDrawCalls = 0;
    // What the renderer last drew, to know a frame that would draw it again.
    RenderQueue shownQueue;
    FrameTarget shownTarget;
    AffineTransform shownTransform;
    bool shownValid = false;
    bool lastDrawn = false;
    uint64_t rendered = 0, renderedInPart = 0;
    bool partialRedraws = true;
    std::vector<Rect> changedPlaces;  // kept between frames for its storage
    // The backdrop beside the game on a frame of another shape, and the picture it shows.
    RenderQueue backdropQueue;
    std::shared_ptr<Sprite> backdrop;
    std::string backdropOf;
};

Director& Director::getInstance() {
    static Director instance;
    return instance;
}

Director* Director::instanceIfAlive() { return s_alive ? &getInstance() : nullptr; }

Director::Director() : impl_(std::make_unique<Impl>()) { s_alive = true; }

Director::~Director() {
    // Nodes unregister from the managers as they go, so drop them while those still exist.
    impl_->fade.reset();
    impl_->next.reset();
    impl_->running.reset();
    impl_->fadeLayer.reset();
    impl_->backdrop.reset();
    s_alive = false;
}

void Director::reset() {
    Impl& d = *impl_;
    std::vector<std::shared_ptr<Scene>> scenes;
    if (d.fade) {
        scenes.push_back(d.fade->from);
        scenes.push_back(d.fade->to);
        d.fade.reset();
    }
    scenes.push_back(std::move(d.running));
    scenes.push_back(std::move(d.next));
    d.running.reset();
    d.next.reset();
    d.runningArea = d.nextArea = Rect();
    for (const auto& scene : scenes) {
        if (!scene) continue;
        if (scene->isRunning()) scene->onExit();
        scene->cleanupSubtree();
    }
    scenes.clear();
    d.fadeLayer.reset();
    d.backdrop.reset();
    d.backdropOf.clear();

    events_.removeAllEventListeners();
    events_.setEnabled(true);
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    AnimationCache::getInstance().removeAll();
    ParticleSystem::clearCache();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAllTextures();

    d.queue.clear();
    d.queue.setMerging(true);
    d.lastDrawCalls = 0;
    d.shownQueue.clear();
    d.shownValid = false;
    d.lastDrawn = false;
    d.partialRedraws = true;
    design_ = Size(480, 800);
    frame_ = Size(480, 800);
    interval_ = 1.0 / 60.0;
    displayStats_ = false;
    animating_ = true;
    drawing_ = true;
    ending_ = false;
    frames_ = 0;
}

// --- screens ------------------------------------------------------------------------

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    Impl& d = *impl_;
    if (d.running || d.fade || d.next) {
        replaceScene(std::move(scene));
        return;
    }
    d.running = scene;
    d.runningArea = visibleRect();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    abortFade();
    impl_->next = std::move(scene);
    impl_->nextArea = visibleRect();
}

void Director::replaceSceneWithFade(std::shared_ptr<Scene> scene, float duration, Color3B color) {
    if (!scene) return;
    Impl& d = *impl_;
    abortFade();
    // The fade starts from what is on screen now; a plain replacement still pending is
    // superseded.
    d.next.reset();
    Fade fade;
    fade.from = d.running;
    fade.to = std::move(scene);
    fade.toArea = visibleRect();
    fade.duration = std::max(0.0f, duration);
    fade.color = color;
    d.fade = std::move(fade);
    events_.setEnabled(false);
    if (auto from = d.fade->from) from->onExitTransitionDidStart();
}

void Director::abortFade() {
    Impl& d = *impl_;
    if (!d.fade) return;
    // Before the swap the outgoing scene is still the running one; after it the incoming
    // one is. Either way `running` already holds what is shown.
    d.fade.reset();
    events_.setEnabled(true);
}

Scene* Director::getRunningScene() const {
    if (impl_->fade) return impl_->fade->to.get();
    return impl_->running.get();
}

bool Director::isInTransition() const { return impl_->fade.has_value(); }

void Director::setNextScene() {
    Impl& d = *impl_;
    if (!d.next) return;
    std::shared_ptr<Scene> incoming = std::move(d.next);
    d.next.reset();
    if (incoming == d.running) return;
    std::shared_ptr<Scene> old = std::move(d.running);
    d.running = incoming;
    d.runningArea = d.nextArea;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanupSubtree();
    }
    // A callback above may already have asked for another scene; this one still enters,
    // and the next frame switches again.
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::advanceFade(float dt) {
    Impl& d = *impl_;
    if (!d.fade) return;
    Fade& f = *d.fade;
    f.elapsed += dt;
    std::shared_ptr<Scene> to = f.to;
    if (!f.swapped && f.elapsed + kTimeEpsilon >= f.duration / 2) {
        f.swapped = true;
        std::shared_ptr<Scene> from = std::move(f.from);
        f.from.reset();
        d.running = to;
        d.runningArea = f.toArea;
        if (from != to) {  // fading a scene into itself keeps it running
            if (from) {
                if (from->isRunning()) from->onExit();
                from->cleanupSubtree();
            }
            to->onEnter();
        }
        // The callbacks may have started another transition.
        if (!d.fade || d.fade->to != to) return;
    }
    if (d.fade->swapped && d.fade->elapsed + kTimeEpsilon >= d.fade->duration) {
        d.fade.reset();
        events_.setEnabled(true);
        to->onEnterTransitionDidFinish();
    }
}

// --- display ------------------------------------------------------------------------

void Director::setDesignResolutionSize(Size design) {
    if (design.width <= 0 || design.height <= 0) {
        ENGINE_LOG_ERROR("design resolution %gx%g ignored", design.width, design.height);
        return;
    }
    design_ = design;
}

void Director::setFrameSize(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return;  // a minimised window keeps the last size
    frame_ = pixels;
}

Rect Director::visibleRect() const {
    if (frame_.width <= 0 || frame_.height <= 0) return {0, 0, design_.width, design_.height};
    // Wider than the design: the design area itself, fitted by height.
    if (frame_.width * design_.height > frame_.height * design_.width)
        return {0, 0, design_.width, design_.height};
    const float height = frame_.height * design_.width / frame_.width;
    return {0, (design_.height - height) / 2, design_.width, height};
}

Size Director::getVisibleSize() const { return visibleRect().size; }

Vec2 Director::getVisibleOrigin() const { return visibleRect().origin; }

Rect Director::getShownArea() const {
    const Impl& d = *impl_;
    if (d.running && d.runningArea.size.width > 0 && d.runningArea.size.height > 0) return d.runningArea;
    return visibleRect();
}

Rect Director::getShownPixels() const {
    const Rect area = getShownArea();
    const float scale = std::min(frame_.width / area.size.width, frame_.height / area.size.height);
    const float w = area.size.width * scale, h = area.size.height * scale;
    // On whole pixels, so the game's pixels stay as sharp as in a frame of its own shape.
    return {std::max(0.0f, std::round((frame_.width - w) / 2)),
            std::max(0.0f, std::round((frame_.height - h) / 2)), w, h};
}

Vec2 Director::convertToDesign(Vec2 pixel) const {
    const Rect area = getShownArea();
    const Rect shown = getShownPixels();
    const float scale = shown.size.width / area.size.width;
    return {(pixel.x - shown.origin.x) / scale + area.origin.x,
            (frame_.height - pixel.y - shown.origin.y) / scale + area.origin.y};
}

AffineTransform Director::designToPixels() const {
    const Rect area = getShownArea();
    const Rect shown = getShownPixels();
    const float scale = shown.size.width / area.size.width;
    AffineTransform t;
    t.a = scale;
    t.d = scale;
    t.tx = shown.origin.x - area.origin.x * scale;
    t.ty = shown.origin.y - area.origin.y * scale;
    return t;
}

// --- loop ---------------------------------------------------------------------------

bool Director::mainLoop(float dt) {
    if (!animating_) return !ending_;
    setNextScene();
    advanceFade(dt);
    scheduler_.update(dt);
    actions_.update(dt);
    composeFrame(drawing_, false);
    ++frames_;
    return !ending_;
}

void Director::advanceWithoutDrawing(float dt) {
    if (!animating_) return;
    advanceFade(dt);
    scheduler_.update(dt);
    actions_.update(dt);
}

// --- services -----------------------------------------------------------------------

RenderBackend& Director::getRenderer() { return *impl_->renderer; }

bool Director::drawsPictures() const { return !impl_->renderer->isNull(); }

void Director::setRenderer(std::unique_ptr<RenderBackend> renderer) {
    impl_->renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    impl_->shownValid = false;
}

void Director::drawScene() { composeFrame(true, true); }

bool Director::lastFrameDrawn() const { return impl_->lastDrawn; }

uint64_t Director::framesRendered() const { return impl_->rendered; }

uint64_t Director::framesRenderedInPart() const { return impl_->renderedInPart; }

void Director::setPartialRedraws(bool on) { impl_->partialRedraws = on; }

void Director::redrawNextFrame() { impl_->shownValid = false; }

namespace {
bool sameTarget(const FrameTarget& a, const FrameTarget& b) {
    return a.width == b.width && a.height == b.height && a.area.x == b.area.x && a.area.y == b.area.y &&
           a.area.width == b.area.width && a.area.height == b.area.height && a.clear == b.clear &&
           a.bars == b.bars;
}
bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
}  // namespace

// The scene's draw order is walked every frame even when nothing is drawn: touches go to
// listeners in that order.
void Director::composeFrame(bool render, bool always) {
    Impl& d = *impl_;
    d.lastDrawn = false;
    d.queue.clear();
    // Keep the scene alive even if a draw override drops it.
    std::shared_ptr<Scene> shown = d.running;
    if (!d.renderer->wantsDrawLists() || !render) {
        // Building quads nobody submits was most of a headless frame.
        if (shown) shown->visitInDrawOrder();
        d.lastDrawCalls = 0;
        return;
    }
    if (shown) shown->visit(d.queue, AffineTransform::identity(), true);
    if (d.fade) {
        const Fade& f = *d.fade;
        const double half = f.duration / 2;
        double cover = 1;  // 0 clear .. 1 opaque
        if (half > 0)
            cover = f.swapped ? 1 - std::clamp((f.elapsed - half) / half, 0.0, 1.0)
                              : std::clamp(f.elapsed / half, 0.0, 1.0);
        if (!d.fadeLayer) d.fadeLayer = LayerColor::create(Color4B{0, 0, 0, 255});
        const Rect area = getShownArea();
        d.fadeLayer->setColor(f.color);
        d.fadeLayer->setContentSize(area.size);
        d.fadeLayer->setPosition(area.origin);
        d.fadeLayer->setOpacity(static_cast<uint8_t>(std::lround(cover * 255)));
        d.fadeLayer->visit(d.queue, AffineTransform::identity(), true);
    }
    const Rect pixels = getShownPixels();
    const int x0 = static_cast<int>(std::lround(pixels.origin.x)),
              y0 = static_cast<int>(std::lround(pixels.origin.y));
    const int x1 = static_cast<int>(std::lround(pixels.origin.x + pixels.size.width));
    const int y1 = static_cast<int>(std::lround(pixels.origin.y + pixels.size.height));
    FrameTarget target;
    target.width = static_cast<int>(frame_.width);
    target.height = static_cast<int>(frame_.height);
    target.area = FrameTarget::Box{x0, y0, x1 - x0, y1 - y0};
    target.clear = Color4F{0, 0, 0, 1};
    target.bars = kBarColor;
    const AffineTransform transform = designToPixels();
    const bool sameFrame = !always && d.shownValid && sameTarget(target, d.shownTarget) &&
                           sameTransform(transform, d.shownTransform);
    // The same picture again: the screen keeps the one it shows, and its draw calls. The
    // backdrop follows from the screen's background, which is in the list.
    if (sameFrame && d.queue.sameDrawingAs(d.shownQueue)) return;
    const bool bars = x0 > 0 || y0 > 0 || x1 < target.width || y1 < target.height;
    // Only some quads changed (a hint's pieces, a drifting cloud): only where they were and
    // are is drawn again. Beside bars the backdrop is drawn whole, so is the frame.
    std::optional<std::vector<FrameTarget::Box>> regions;
    if (sameFrame && !bars && d.partialRedraws &&
        d.queue.changedAreas(d.shownQueue, d.changedPlaces, kMostChangedPlaces))
        regions = redrawRegions(d.changedPlaces, transform, target.area);
    if (regions) {
        d.renderer->renderRegions(d.queue, transform, target, *regions);
        ++d.renderedInPart;
    } else {
        if (bars && shown && drawBackdrop(*shown)) target.keepOutside = true;
        d.renderer->render(d.queue, transform, target);
    }
    d.lastDrawCalls = d.renderer->lastStats().drawCalls;
    d.lastDrawn = true;
    ++d.rendered;
    d.shownQueue = d.queue;
    d.shownTarget = target;
    d.shownTransform = transform;
    d.shownValid = true;
}

namespace {

// The background of the running screen: a child of the scene or of its screen layer.
const Sprite* screenBackground(const Node& scene) {
    for (const auto& child : scene.getChildren()) {
        if (child->getName() == Director::kBackgroundName) return dynamic_cast<const Sprite*>(child.get());
        for (const auto& grandchild : child->getChildren())
            if (grandchild->getName() == Director::kBackgroundName)
                return dynamic_cast<const Sprite*>(grandchild.get());
    }
    return nullptr;
}

}  // namespace

bool Director::drawBackdrop(const Node& scene) {
    Impl& d = *impl_;
    const Sprite* background = screenBackground(scene);
    if (!background || !background->isVisible() || !background->getSpriteFrame()) return false;
    const std::string& picture = background->getSpriteFrame()->name;
    if (picture != d.backdropOf) {
        d.backdropOf = picture;
        d.backdrop = FileUtils::getInstance().isFileExist(kBackdropFolder + picture)
                         ? Sprite::create(kBackdropFolder + picture)
                         : nullptr;
        if (d.backdrop) d.backdrop->setColor(Color3B{170, 162, 180});  // dimmed: the game stays in front
    }
    if (!d.backdrop) return false;
    // The picture covers the whole frame, centred on the game as the background is.
    const AffineTransform toPixels = designToPixels();
    const Size own = d.backdrop->getContentSize();
    if (own.width <= 0 || own.height <= 0 || toPixels.a <= 0) return false;
    const float frameW = frame_.width / toPixels.a, frameH = frame_.height / toPixels.d;
    d.backdrop->setScale(std::max(frameW / own.width, frameH / own.height));
    d.backdrop->setPosition(background->convertToWorldSpace(
        Vec2(background->getContentSize().width / 2, background->getContentSize().height / 2)));
    d.backdropQueue.clear();
    d.backdrop->visit(d.backdropQueue, AffineTransform::identity(), true);
    FrameTarget whole;
    whole.width = static_cast<int>(frame_.width);
    whole.height = static_cast<int>(frame_.height);
    whole.area = FrameTarget::Box{0, 0, whole.width, whole.height};
    whole.clear = kBarColor;
    d.renderer->render(d.backdropQueue, toPixels, whole);
    return true;
}

int Director::lastDrawCalls() const { return impl_->lastDrawCalls; }

const RenderQueue& Director::lastRenderQueue() const { return impl_->queue; }

void Director::setBatchMerging(bool on) { impl_->queue.setMerging(on); }

double Director::lastOverdraw() const {
    return impl_->queue.overdraw(designToPixels(), frame_.width, frame_.height);
}

}  // namespace engine
