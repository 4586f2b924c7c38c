#include "platform/engine/Director.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Animation.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderBackend.h"
#include "platform/engine/RenderQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"

namespace engine {

namespace {

// Frame steps are floats summed in double; this close to a boundary counts as reached, so
// a 0.5 s fade at 1/60 s ends on frame 30.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

bool Director::s_alive = false;

// The fade: `from` is shown (and running) until the half-way point, `to` after it; a
// colour layer over them goes from clear to opaque and back.
struct Fade {
    std::shared_ptr<Scene> from, to;
    double duration = 0, elapsed = 0;
    Color3B color;
    bool swapped = false;
};

struct Director::Impl {
    std::shared_ptr<Scene> running;  // the scene drawn and entered
    std::shared_ptr<Scene> next;     // a plain replacement waiting for the next frame
    std::optional<Fade> fade;
    std::shared_ptr<LayerColor> fadeLayer;
    std::unique_ptr<RenderBackend> renderer = std::make_unique<NullRenderer>();
    RenderQueue queue;
    int lastDrawCalls = 0;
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
    for (const auto& scene : scenes) {
        if (!scene) continue;
        if (scene->isRunning()) scene->onExit();
        scene->cleanupSubtree();
    }
    scenes.clear();
    d.fadeLayer.reset();

    events_.removeAllEventListeners();
    events_.setEnabled(true);
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    AnimationCache::getInstance().removeAll();
    ParticleSystem::clearCache();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAllTextures();

    d.queue.clear();
    d.lastDrawCalls = 0;
    design_ = Size(480, 800);
    frame_ = Size(480, 800);
    interval_ = 1.0 / 60.0;
    displayStats_ = false;
    animating_ = true;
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
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    abortFade();
    impl_->next = std::move(scene);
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

Size Director::getVisibleSize() const {
    if (frame_.width <= 0 || frame_.height <= 0) return design_;
    const float scale = frame_.width / design_.width;
    return {design_.width, frame_.height / scale};
}

Vec2 Director::getVisibleOrigin() const {
    return {0, (design_.height - getVisibleSize().height) / 2};
}

Vec2 Director::convertToDesign(Vec2 pixel) const {
    const float scale = frame_.width > 0 ? frame_.width / design_.width : 1;
    const Vec2 origin = getVisibleOrigin();
    return {pixel.x / scale + origin.x, (frame_.height - pixel.y) / scale + origin.y};
}

AffineTransform Director::designToPixels() const {
    const float scale = frame_.width > 0 ? frame_.width / design_.width : 1;
    const Vec2 origin = getVisibleOrigin();
    AffineTransform t;
    t.a = scale;
    t.d = scale;
    t.tx = -origin.x * scale;
    t.ty = -origin.y * scale;
    return t;
}

// --- loop ---------------------------------------------------------------------------

bool Director::mainLoop(float dt) {
    if (!animating_) return !ending_;
    setNextScene();
    advanceFade(dt);
    scheduler_.update(dt);
    actions_.update(dt);
    drawScene();
    ++frames_;
    return !ending_;
}

// --- services -----------------------------------------------------------------------

RenderBackend& Director::getRenderer() { return *impl_->renderer; }

void Director::setRenderer(std::unique_ptr<RenderBackend> renderer) {
    impl_->renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Director::drawScene() {
    Impl& d = *impl_;
    d.queue.clear();
    // Keep the scene alive even if a draw override drops it.
    std::shared_ptr<Scene> shown = d.running;
    if (!d.renderer->wantsDrawLists()) {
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
        if (half > 0) cover = f.swapped ? 1 - std::clamp((f.elapsed - half) / half, 0.0, 1.0)
                                        : std::clamp(f.elapsed / half, 0.0, 1.0);
        if (!d.fadeLayer) d.fadeLayer = LayerColor::create(Color4B{0, 0, 0, 255});
        const Size visible = getVisibleSize();
        d.fadeLayer->setColor(f.color);
        d.fadeLayer->setContentSize(visible);
        d.fadeLayer->setPosition(getVisibleOrigin());
        d.fadeLayer->setOpacity(static_cast<uint8_t>(std::lround(cover * 255)));
        d.fadeLayer->visit(d.queue, AffineTransform::identity(), true);
    }
    d.renderer->render(d.queue, designToPixels(), static_cast<int>(frame_.width), static_cast<int>(frame_.height),
                       Color4F{0, 0, 0, 1});
    d.lastDrawCalls = d.renderer->lastStats().drawCalls;
}

int Director::lastDrawCalls() const { return impl_->lastDrawCalls; }

double Director::lastOverdraw() const { return impl_->queue.overdraw(designToPixels(), frame_.width, frame_.height); }

} // namespace engine
