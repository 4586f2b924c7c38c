/*
 * Builds the world map and decides which worlds can be entered. The constructor loads the stored
 * progress, setup turns the unlock number into the highest open world, and that index then decides
 * which pages get a cloud, where the view opens and what a press does. A press on an open world
 * leaves the number of levels before it in levelNumberOpenValue and fades to the level page, which
 * counts its buttons from there. Back returns to the title.
 */
#include "screens/IslandPageView.h"

#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/PageView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/UserSettings.h"
#include "play/BackButton.h"
#include "play/GameSound.h"
#include "play/ScreenLayout.h"
#include "play/SoundSettings.h"
#include "screens/LevelPageView.h"
#include "screens/LockedTap.h"
#include "screens/MainPage.h"
#include "screens/MenuIdle.h"

int IslandPageView::isLandOpenValue = 0;
int IslandPageView::levelNumberOpenValue = 0;

// Level 48 is still the last of world 0, hence the step back on exact multiples: 48 gives 1, then
// 0, while 49 gives 1. The limits bring 0 (which steps to -1) back up to 0 and 193 (which gives 4)
// down to 3.
int IslandPageView::openWorldFor(int unlockLevel) {
    int open = unlockLevel / kLevelsPerWorld;
    if (unlockLevel % kLevelsPerWorld == 0) open -= 1;
    if (open < 0) open = 0;
    if (open > kWorlds - 1) open = kWorlds - 1;
    return open;
}

std::shared_ptr<engine::Scene> IslandPageView::createScene() {
    auto scene = engine::Scene::create();
    auto map = std::make_shared<IslandPageView>();
    map->setup();
    scene->addChild(map);
    return scene;
}

IslandPageView::IslandPageView() { loadProgress(); }

void IslandPageView::setup() {
    auto& director = engine::Director::getInstance();
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    screens::addFullScreenBackground(this, "res/loading_page.jpg");
    BackButton::addTo(this, BackButton::Corner::TopLeft, 20,
                      [this] { onKeyReleased(engine::KeyCode::Back, nullptr); });
    SoundSettings::playMusic(SoundSettings::kMusic);
    screens::addIdleClouds(*this, "mapcloud.png", -96);
    // Computed before the pages are built, since the loop and the press handlers compare against
    // it.
    isLandOpenValue = openWorldFor(unlockLevelNumber);

    const engine::Size size = director.getVisibleSize();
    auto view = engine::PageView::create(size);
    view->setPosition(director.getVisibleOrigin());
    view->setName(kPageViewName);
    view->setTouchEnabled(true);
    view->setIndicatorEnabled(true);
    view->setIndicatorSelectedColor(engine::Color3B{0, 255, 0});
    view->setIndicatorDotFrame("pagedot.png");
    const engine::Vec2 centre(0.5f * size.width, 0.5f * size.height);  // in page coordinates
    for (int k = 0; k < kWorlds; ++k) {
        auto page = view->createPage();
        if (auto button = engine::Button::create(engine::format("world%d.png", k + 1),
                                                 engine::format("world%d.png", k + 1),
                                                 engine::TextureSource::AtlasFrame)) {
            button->setPosition(centre);
            button->setName(engine::format("world%d", k));
            // Covered worlds keep their click listener, so a tap on them gets the shake here and
            // the sound and note from onWorldPressed.
            button->addClickEventListener([this, k, centre](engine::Button* b) {
                if (k > isLandOpenValue) {
                    // The cloud shakes with its world.
                    screens::shakeLocked(*b, centre);
                    if (engine::Node* cloud = b->getParent()->getChildByName("cloud"))
                        screens::shakeLocked(*cloud, centre);
                }
                onWorldPressed(k);
            });
            page->addChild(button);
        }
        if (k > isLandOpenValue) {
            if (auto cloud = engine::Sprite::createWithSpriteFrameName("island_cloud1.png")) {
                cloud->setPosition(centre);
                cloud->setName("cloud");
                page->addChild(cloud, 1);
            }
        }
        view->addPage(page);
    }
    view->setCurrentPageIndex(isLandOpenValue);
    addChild(view);
}

void IslandPageView::onWorldPressed(int world) {
    // A cloud-covered world cannot be entered; the note says what opens it.
    if (world > isLandOpenValue && world < kWorlds) {
        playGameEffect("sound/locked.ogg");
        screens::showNote(*this, screens::lockedWorldNote(world, kLevelsPerWorld), kMessageName);
        return;
    }
    if (world < 0 || world > isLandOpenValue) return;
    playGameEffect("sound/click.ogg");
    // Set before the level page is created, as its setup reads it: world 2 gives 96, so the
    // buttons start at level 97.
    levelNumberOpenValue = kLevelsPerWorld * world;
    engine::Director::getInstance().replaceSceneWithFade(LevelPageView::createScene(), 0.2f);
}

// The on-screen back button comes through here too, with a null event, hence the check before
// stopping it.
void IslandPageView::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    if (event) event->stopPropagation();
    engine::Director::getInstance().replaceSceneWithFade(MainPage::createScene(), 1.0f);
}
