/*
 * Builds the three pages of level buttons for the world chosen on the map and starts a level when
 * an open one is pressed. Setup numbers the buttons onward from the world's first level, and each
 * button's listener hands its own number to onLevelPressed. That method compares it with the
 * unlock number, asks Controller whether the level can be opened, and either shows a note or
 * leaves the number in Controller::levelNo and fades to the play scene. Back goes to the world
 * map, which reloads the progress.
 */
#include "screens/LevelPageView.h"

#include "platform/engine/Actions.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/PageView.h"
#include "platform/host/HostBridge.h"
#include "play/BackButton.h"
#include "play/Controller.h"
#include "play/GameSound.h"
#include "play/ResultPage.h"
#include "play/ScreenLayout.h"
#include "play/SoundSettings.h"
#include "screens/IslandPageView.h"
#include "screens/LockedTap.h"
#include "screens/MenuIdle.h"

namespace {

// How long the note about a level that cannot be opened stays.
constexpr float kMessageSeconds = 2.0f;

// Centre of board cell (row, column) with no drawing gap, in world coordinates.
engine::Vec2 cellCentre(int row, int column) {
    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    // The grid of 55-unit cells is 440 wide (8 columns) and 550 high (10 rows), centred in the
    // visible area; 27.5 moves from a cell's corner to its centre. With a visible width of 640 and
    // origin 0, column 2 lies at 100 + 110 + 27.5 = 237.5.
    return {origin.x + 0.5f * (size.width - 440) + 55 * column + 27.5f,
            origin.y + 0.5f * (size.height - 550) + 55 * row + 27.5f};
}

}  // namespace

std::shared_ptr<engine::Scene> LevelPageView::createScene() {
    auto scene = engine::Scene::create();
    auto page = std::make_shared<LevelPageView>();
    page->setup();
    scene->addChild(page);
    return scene;
}

// Rounds up to whole pages, then counts from 0: 16 gives 31 / 16 - 1 = 0 and 17 gives 32 / 16 - 1
// = 1. Worlds below the reached one pass more than 48, which is cut to 48 and gives the last page,
// 2.
int LevelPageView::firstPageFor(int unlocked) {
    if (unlocked <= 0) return 0;
    if (unlocked > kPages * kLevelsPerPage) unlocked = kPages * kLevelsPerPage;
    return (unlocked + kLevelsPerPage - 1) / kLevelsPerPage - 1;
}

std::string LevelPageView::buttonPicture(int level) {
    if (level > IslandPageView::unlockLevelNumber) return "lockbtn.png";
    // Levels past the star table, and star counts a damaged record may hold, show none.
    const int* entry = ResultPage::starsOf(level);
    int stars = entry ? *entry : 0;
    if (stars < 0 || stars > 3) stars = 0;
    return engine::format("levelpage_%d.png", stars);
}

void LevelPageView::setup() {
    auto& director = engine::Director::getInstance();
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    screens::addFullScreenBackground(this, "res/loading_page.jpg");
    BackButton::addTo(this, BackButton::Corner::TopLeft, 20,
                      [this] { onKeyReleased(engine::KeyCode::Back, nullptr); });
    SoundSettings::playMusic(SoundSettings::kMusic);
    screens::addIdleClouds(*this, "mapcloud.png", -96);

    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    auto view = engine::PageView::create(size);
    view->setPosition(origin);
    view->setName(kPageViewName);
    view->setTouchEnabled(true);
    view->setIndicatorEnabled(true);
    view->setIndicatorSelectedColor(engine::Color3B{0, 255, 0});
    view->setIndicatorDotFrame("pagedot.png");

    const int first = IslandPageView::levelNumberOpenValue;
    int n = 1;
    for (int p = 0; p < kPages; ++p) {
        auto page = view->createPage();
        for (int row : {8, 6, 4, 2}) {
            for (int column : {0, 2, 4, 6}) {
                // n runs on across all three pages, so in world 1 (first = 48) the pages hold 49
                // to 64, 65 to 80 and 81 to 96.
                const int level = first + n++;
                const engine::Vec2 cell = cellCentre(row, column);
                // Pages sit at the visible origin: page coordinates are world minus origin.
                const engine::Vec2 at = engine::Vec2(cell.x + 0.06f * size.width, cell.y - 10) - origin;
                auto button =
                    engine::Button::create(buttonPicture(level), "", engine::TextureSource::AtlasFrame);
                if (button) {
                    button->setPosition(at);
                    button->setName(engine::format("level%d", level));
                    button->addClickEventListener([this, level, at](engine::Button* b) {
                        if (level > IslandPageView::unlockLevelNumber) screens::shakeLocked(*b, at);
                        onLevelPressed(level);
                    });
                    page->addChild(button);
                }
                // Locked levels show the lock picture without a number; the label's z order of 2
                // puts it above the button.
                if (level <= IslandPageView::unlockLevelNumber) {
                    if (auto label = engine::Label::createWithTTF(engine::format("%d", level),
                                                                  "fonts/Marker Felt.ttf", 30)) {
                        label->setTextColor(engine::Color4B{255, 255, 255, 255});
                        label->setPosition(
                            engine::Vec2(cell.x + 0.06f * size.width, cell.y - 0.005f * size.height) -
                            origin);
                        label->setName(engine::format("label%d", level));
                        page->addChild(label, 2);
                    }
                }
            }
        }
        view->addPage(page);
    }
    // The count is relative to this world: unlock number 70 in world 1 gives 70 - 48 = 22, which
    // is page 1.
    view->setCurrentPageIndex(firstPageFor(IslandPageView::unlockLevelNumber - first));
    addChild(view);
}

void LevelPageView::onLevelPressed(int level) {
    if (level > IslandPageView::unlockLevelNumber) playGameEffect("sound/locked.ogg");
    if (level > IslandPageView::unlockLevelNumber && level <= kLastPlayableLevel) {
        showMessage(screens::lockedLevelNote(level));
        return;
    }
    // Locked levels up to 192 have returned above, so this drops just the numbers outside 1 to
    // 192, without a note.
    if (level > IslandPageView::unlockLevelNumber || level > kLastPlayableLevel || level < 1) return;
    playGameEffect("sound/click.ogg");
    std::string message;
    if (!Controller::canOpenLevel(level, &message)) {
        showMessage(message);
        return;
    }
    // Written only once the level is known to open, so a refusal leaves the previous choice; it
    // must precede createScene, which takes no level.
    Controller::levelNo = level;
    engine::Director::getInstance().replaceSceneWithFade(Controller::createScene(), 0.2f);
    host::HostBridge::shared().callStaticVoidMethod("loadRewardedVideoAd");
}

void LevelPageView::showMessage(const std::string& text) {
    screens::showNote(*this, text, kMessageName, kMessageSeconds);
}

void LevelPageView::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    if (event) event->stopPropagation();
    engine::Director::getInstance().replaceSceneWithFade(IslandPageView::createScene(), 1.0f);
}
