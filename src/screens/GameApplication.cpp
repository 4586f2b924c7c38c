/*
 * Takes the program from launch to its first scene. The graphics buffer sizes are given on their
 * own; launching then sets the frame rate, search paths and design size, loads the stored
 * progress, and runs either the loading screen or one level. Going to the background stops the
 * director's animation and coming back starts it again.
 */
#include "screens/GameApplication.h"

#include <utility>

#include "board/Constants.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "play/Controller.h"
#include "screens/IslandPageView.h"
#include "screens/Loading.h"

GameApplication::GameApplication(int directLevel, std::string levelFile)
    : directLevel_(directLevel), levelFile_(std::move(levelFile)) {
    ENGINE_LOG_DEBUG("Bonbon starting");
}

GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs(engine::GLContextAttrs& attrs) {
    attrs = engine::GLContextAttrs{};
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
}

bool GameApplication::applicationDidFinishLaunching() {
    auto& director = engine::Director::getInstance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    auto& files = engine::FileUtils::getInstance();
    // Needed before any scene is built, since screens name pictures such as
    // "loading_page_barfill.png" without a folder.
    files.addSearchPath("res");
    files.addSearchPath("res/panelccs");
    director.setDesignResolutionSize(designSize);

    // Stored progress is known from the start, whatever screen shows it first.
    IslandPageView::loadProgress();
    if (directLevel_ > 0) {
        // Straight into a level: what the loading screen and the world map would have done.
        Loading::preloadAssets();
        // Set before createScene, which takes no arguments to say which level is meant.
        Controller::levelNo = directLevel_;
        Controller::levelFile = levelFile_;
        director.runWithScene(Controller::createScene());
        return true;
    }
    director.runWithScene(Loading::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() { engine::Director::getInstance().stopAnimation(); }

void GameApplication::applicationWillEnterForeground() { engine::Director::getInstance().startAnimation(); }
