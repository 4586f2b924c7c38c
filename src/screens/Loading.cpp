/*
 * Shows a progress bar while the picture atlases and animations are loaded, then fades to the
 * title. Setup builds the screen and schedules two things: a one-time callback that does the whole
 * load in one go, and a frame update that moves the bar. The two meet in update, which hands over
 * once the counter is at 100 and loaded_ is set. The bar therefore counts updates, not the
 * progress of the load.
 */
#include "screens/Loading.h"

#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/Director.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Log.h"
#include "platform/engine/SpriteFrame.h"
#include "platform/engine/Texture2D.h"
#include "play/ScreenLayout.h"
#include "screens/MainPage.h"

std::shared_ptr<engine::Scene> Loading::createScene() {
    auto scene = engine::Scene::create();
    auto loading = std::make_shared<Loading>();
    loading->setup();
    scene->addChild(loading);
    return scene;
}

namespace {
// In this order; their pictures are decoded side by side.
const std::vector<std::string> kAtlases = {"res/assests/gameplay.plist", "res/assests/panelplist.plist",
                                           "res/assests/panelsnew.plist", "res/assests/worlds.plist",
                                           "res/assests/tilelist.plist"};
}  // namespace

void Loading::prefetchPictures() {
    // The search paths are not set yet: the bar's fill is named where "res" finds it.
    engine::SpriteFrameCache::getInstance().prefetchTextures(
        kAtlases, {"res/loading_page.jpg", "res/loading_page_icon.png", "res/loading_page_bar.png",
                   "res/loading_page_barfill.png"});
}

bool Loading::preloadAssets() {
    bool ok = engine::SpriteFrameCache::getInstance().addSpriteFramesWithFiles(kAtlases);
    auto& animations = engine::AnimationCache::getInstance();
    // The call stands before "&& ok", so the second file is still tried after an earlier failure.
    for (const char* file : {"res/assests/myanimatio.plist", "res/assests/levelpageanimation.plist"})
        ok = animations.addAnimationsWithFile(file) && ok;
    if (!ok) ENGINE_LOG_ERROR("some pictures could not be loaded; the game goes on without them");
    return ok;
}

void Loading::setup() {
    counter_ = 0;
    loaded_ = false;
    screens::addFullScreenBackground(this, "res/loading_page.jpg");
    if (auto icon = engine::Sprite::create("res/loading_page_icon.png")) {
        icon->setPosition(screens::visiblePoint(0.5f, 0.6f));
        icon->setScale(0.75f);
        addChild(icon);
    }
    if (auto frame = engine::Sprite::create("res/loading_page_bar.png")) {
        frame->setPosition(screens::visiblePoint(0.5f, 0.35f));
        frame->setScale(0.75f);
        addChild(frame);
    }
    if (auto bar = engine::LoadingBar::create("loading_page_barfill.png", 0)) {
        bar->setDirection(engine::LoadingBar::Direction::Left);
        bar->setPosition(screens::visiblePoint(0.5f, 0.35f));
        bar->setScale(0.75f);
        // Stays null when the bar could not be made; update then counts on without it.
        bar_ = bar.get();
        addChild(bar);
    }
    // Delayed, so that createScene can return the screen before the load holds up the thread.
    scheduleOnce(
        [this](float) {
            preloadAssets();
            // Set whatever preloadAssets returned, so missing pictures do not hold the game on
            // this screen.
            loaded_ = true;
            // Decoded while the bar fills, the title's pictures only need uploading when
            // it comes, so its first frame is not late.
            engine::TextureCache::getInstance().prefetchImages(MainPage::imageFiles());
        },
        0.02f, "Loading");
    scheduleUpdate();
}

void Loading::update(float) {
    if (handedOver_) return;
    if (counter_ < 100) ++counter_;
    if (bar_) bar_->setPercent(static_cast<float>(counter_));
    // A slow load leaves the counter waiting at 100; a quick one waits for the hundredth update.
    if (counter_ == 100 && loaded_) {
        handedOver_ = true;
        unscheduleUpdate();
        engine::Director::getInstance().replaceSceneWithFade(MainPage::createScene(), 0.2f);
    }
}
