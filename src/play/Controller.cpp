#include "play/Controller.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "board/Constants.h"
#include "board/LevelReadFromJson.h"
#include "board/Tiles.h"
#include "board/Utility.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "play/BackButton.h"
#include "play/GameScene.h"
#include "play/MySprite.h"
#include "play/Navigation.h"
#include "play/ResultPage.h"
#include "play/SoundSettings.h"

int Controller::levelNo = 1;
std::string Controller::levelFile;

namespace {

// Swipes shorter than this (design units, strictly) are not a swap.
constexpr float kSwipeThreshold = 30.0f;
// How long the message about a refused level file stays before the level page returns.
constexpr float kRefusalSeconds = 1.5f;

// Level 12 gives "12.json" after levelPath.
std::string levelFileName(int level) { return engine::format("%s%d.json", levelPath, level); }

// The pictures a level's opening frame reads from files, decoded on other threads while the
// screen fades in, so that frame only uploads them: every background (which ones the level
// shows is drawn at random only then), the shades, the target panel, the tutorial's arrow.
void prefetchOpeningPictures() {
    if (!engine::Director::getInstance().drawsPictures()) return;  // only sizes are read
    // Those the last level left are let go now, as the opening would, so they are fetched too.
    engine::TextureCache::getInstance().removeUnusedTextures();
    std::vector<std::string> names = {"black.png", "res/targetpanel.png", "res/bar_base.png", "arrw.png"};
    for (int n = 1; n <= 10; ++n) names.push_back(engine::format("%s%d.jpg", backgroundPath, n));
    engine::TextureCache::getInstance().prefetchImages(names);
}

}  // namespace

std::shared_ptr<engine::Scene> Controller::createScene() {
    prefetchOpeningPictures();
    auto scene = engine::Scene::create();
    auto host = std::make_shared<Controller>();
    host->registerInput();
    // Under the panels (the HUD layer comes later at the same z), above the board.
    Controller* raw = host.get();
    BackButton::addTo(host.get(), BackButton::Corner::BottomLeft, 3,
                      [raw] { raw->onKeyReleased(engine::KeyCode::Back, nullptr); });
    scene->addChild(host);
    return scene;
}

bool Controller::canOpenLevel(int level, std::string* message) {
    // The reader writes the statics on success, so it runs against scratch copies that are
    // put back afterwards; the running game never sees the trial read.
    const auto levelArray = LevelReadFromJson::level_Array;
    const auto targets = LevelReadFromJson::target_Values;
    const int moves = LevelReadFromJson::moves;
    const int target = LevelReadFromJson::target;
    const int gap = LevelReadFromJson::drawing_Gap;
    const auto stones = GameScene::stones;
    const int current = GameScene::currentLevelNumber;
    // Tiles are held by unique_ptr and cannot be copied, so the live ones are swapped out and the
    // trial read starts on an array of nulls. The second swap brings them back, and the trial
    // tiles die with this local array.
    std::array<std::unique_ptr<Tiles>, 128> tiles;
    std::swap(tiles, GameScene::tile_Array);

    // Set before the read, in the same order as in the constructor.
    GameScene::currentLevelNumber = level;
    const LevelFileResult result = LevelReadFromJson::read_Json(levelFileName(level));

    std::swap(tiles, GameScene::tile_Array);
    LevelReadFromJson::level_Array = levelArray;
    LevelReadFromJson::target_Values = targets;
    LevelReadFromJson::moves = moves;
    LevelReadFromJson::target = target;
    LevelReadFromJson::drawing_Gap = gap;
    GameScene::stones = stones;
    GameScene::currentLevelNumber = current;

    // The statics are already restored here, so a refusal and a success leave the same state
    // behind.
    if (!result.ok()) {
        ENGINE_LOG_WARN("level %d refused: %s", level, result.message.c_str());
        if (message) *message = engine::format("Level %d cannot be opened.", level);
        return false;
    }
    if (message) message->clear();
    return true;
}

Controller::Controller() {
    GameScene::currentLevelNumber = levelNo;
    ResultPage::currentLevelNo = levelNo;
    // The exchange empties levelFile as it is read, so a hand-picked file serves one screen and
    // the next falls back to levelNo.
    const std::string file = levelFile.empty() ? levelFileName(levelNo) : std::exchange(levelFile, {});
    const LevelFileResult result = LevelReadFromJson::read_Json(file);
    // The flag is static and may still be set from the screen before; left so, it would block
    // swipes here.
    GameScene::moved = false;
    if (!result.ok()) {
        ENGINE_LOG_WARN("level %d refused: %s", levelNo, result.message.c_str());
        levelReadable_ = false;
        showRefusal(engine::format("Level %d cannot be opened.", levelNo));
    }
}

Controller::~Controller() {
    // The GameScene stops the play layer's timers while the layer still exists.
    scene.reset();
    // The children go after the GameScene, whose raw pointers lead to layers among them.
    removeAllChildren();
    LevelReadFromJson::drawing_Gap = 0;
}

void Controller::registerInput() {
    auto& events = engine::Director::getInstance().getEventDispatcher();
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    // Input is off through the move bonus; a tap then hurries it.
    touches->onTouchWhileOff = [this](engine::Vec2) {
        if (scene) scene->hurryMoveBonus();
    };
    events.addEventListenerWithSceneGraphPriority(touches, this);

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    events.addEventListenerWithSceneGraphPriority(keys, this);
}

void Controller::showRefusal(const std::string& message) {
    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    // Without a label the timer below still runs, so a missing font cannot strand the player here.
    if (auto label = engine::Label::createWithTTF(message, "fonts/Marker Felt.ttf", 28)) {
        label->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.5f);
        addChild(label, 10);
    }
    scheduleOnce([](float) { goToLevelPage(); }, kRefusalSeconds, "refusedlevel");
}

void Controller::goToLevelPage() {
    LevelReadFromJson::drawing_Gap = 0;
    if (auto page = Navigation::make(Screen::LevelPage))
        engine::Director::getInstance().replaceSceneWithFade(page, 0.5f);
}

void Controller::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (!levelReadable_ || scene) return;
    engine::TextureCache::getInstance().removeUnusedTextures();

    auto& director = engine::Director::getInstance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const int n = engine::Random::shared().range(1, 10);
    if (auto background = engine::Sprite::create(engine::format("%s%d.jpg", backgroundPath, n))) {
        background->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        background->setName(engine::Director::kBackgroundName);
        addChild(background, 1);
    }
    SoundSettings::playMusic(SoundSettings::kLevelMusic);
    scene = std::make_unique<GameScene>(this);
    // The backgrounds not drawn this time.
    engine::TextureCache::getInstance().discardPrefetched();
    if (!piecesHavePictures()) {
        ENGINE_LOG_ERROR("level %d: pieces without pictures (is an atlas broken?); the level cannot be shown",
                         levelNo);
        scene.reset();
        removeAllChildren();
        levelReadable_ = false;
        engine::Director::getInstance().getEventDispatcher().setEnabled(true);
        showRefusal("This level cannot be shown");
        return;
    }
    beginGame();
}

bool Controller::piecesHavePictures() {
    for (int slot = 0; slot < 64; ++slot) {
        const Candy* piece = GameScene::candy_List[static_cast<size_t>(slot)].get();
        if (piece && piece->candyType >= 1 && piece->candyType <= 5 && !piece->sprite) return false;
    }
    return true;
}

void Controller::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    // The next screen may already be reading its level into the board statics.
    if (scene && scene->playLayer) scene->playLayer->unschedule("detectmatchschedular");
}

void Controller::beginGame() {
    if (scene) scene->scene_draw();
}

bool Controller::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // Both points start equal, so the swipe distance is measured from where the finger came down.
    touchStart = touchNow = touch->getLocation();
    GameScene::hintCheck = true;
    GameScene::hintcounter = 0;
    // A touch ends the hint wiggle and the wait for a hint or shuffle, and releases a
    // refill held back; every other action of the play layer (a shake, a refill's
    // closing steps, a combination) plays on.
    GameScene::stopHints();
    if (LevelReadFromJson::moves > 0 && GameScene::gamePlayLayer) {
        engine::Node* layer = GameScene::gamePlayLayer;
        // Stopping the held action also drops its last step, which would have set the refill flag,
        // so the flag is set here instead. The count is checked first so that a touch on a board
        // with nothing held back does not start a refill. With no moves left the hold runs its
        // full time.
        if (layer->getNumberOfRunningActionsByTag(GameScene::kRefillReleaseTag) > 0) {
            layer->stopAllActionsByTag(GameScene::kRefillReleaseTag);
            Utility::fill_Matrix = true;
        }
    }
    return true;
}

void Controller::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    if (GameScene::moved || !scene) return;
    touchNow = touch->getLocation();
    // Start minus now: positive dx means the finger went left, positive dy that it went down. From
    // x 200 to 165, dx is 35 and the swap goes one column left; from y 300 to 340, dy is -40 and
    // it goes one row up, since row 0 is at the bottom.
    const float dx = touchStart.x - touchNow.x;
    const float dy = touchStart.y - touchNow.y;
    // Sideways first: a swipe past the threshold sideways is horizontal whatever its height.
    if (dx > kSwipeThreshold) {
        scene->swap(0, -1);
    } else if (dx < -kSwipeThreshold) {
        scene->swap(0, 1);
    } else if (dy > kSwipeThreshold) {
        scene->swap(-1, 0);
    } else if (dy < -kSwipeThreshold) {
        scene->swap(1, 0);
    } else {
        return;
    }
    // Set once a direction was requested, whatever swap made of it, so one drag does not send a
    // stream of requests. A drag still within the threshold returned above and may yet become a
    // swipe.
    GameScene::moved = true;
}

void Controller::onTouchesEnded(engine::Touch*, engine::Event*) {
    if (GameScene::touchedColumn && GameScene::touchedRow) {
        GameScene::touchedColumn = nullptr;
        GameScene::touchedRow = nullptr;
    }
    GameScene::moved = false;
}

void Controller::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    // The key is used up here, so no later listener acts on the same press.
    if (event) event->stopPropagation();
    goToLevelPage();
}
