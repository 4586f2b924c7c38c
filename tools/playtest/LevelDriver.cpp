/*
 * Runs one level of the game without a window and reports its state to the caller. open starts the
 * application; after that each step sends at most one touch event and then runs one frame, so a
 * swipe or tap is spread over three steps. The state queries read the running scene through
 * scene(), along with the game's static board data, and have an answer ready for when no level is
 * shown. unsettledReason builds on inputBlockedReason and adds a search for running actions.
 */
#include "LevelDriver.h"

#include "board/Candy.h"
#include "board/LevelReadFromJson.h"
#include "board/Utility.h"
#include "board/ZirirAziza.h"
#include "platform/engine/Application.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "play/Controller.h"
#include "play/GamePlayPanels.h"
#include "play/GameScene.h"
#include "play/MechanicCard.h"
#include "play/MySprite.h"
#include "play/ResultPage.h"
#include "play/SpecialTargetSprite.h"
#include "screens/GameApplication.h"

namespace playbot {

namespace {

constexpr float kSwipe = 40.0f;         // past the host screen's 30-unit threshold
constexpr int kFlyingTargetTag = 2000;  // the settle loop ignores these, so do we
constexpr int kHintTags[] = {100, 200};

// The offer's buttons are known by their pictures.
engine::Button* buttonShowing(const engine::Node& node, const char* picture) {
    // Depth first: a button is tested before what lies inside it, and the first match in child
    // order wins. `picture` may be any part of the frame's name.
    for (const auto& child : node.getChildren()) {
        if (auto* button = dynamic_cast<engine::Button*>(child.get())) {
            const engine::Sprite* face = button->getRenderer();
            if (face && face->getSpriteFrame() &&
                face->getSpriteFrame()->name.find(picture) != std::string::npos)
                return button;
        }
        if (engine::Button* found = buttonShowing(*child, picture)) return found;
    }
    return nullptr;
}

// One action tagged as a flying target or a hint makes the whole node count as at rest, whatever
// else it runs. The tutorial arrows are passed over by address.
bool isMoving(const engine::Node& node, const GameScene& scene) {
    if (&node == scene.tutorialArrows || &node == scene.tutorialArrowB) return false;
    if (node.getNumberOfRunningActions() == 0) return false;
    if (node.getNumberOfRunningActionsByTag(kFlyingTargetTag) > 0) return false;
    for (int tag : kHintTags)
        if (node.getNumberOfRunningActionsByTag(tag) > 0) return false;
    return true;
}

// Null when calm, else what still moves.
const engine::Node* movingOn(const engine::Node* layer, const GameScene& scene) {
    if (!layer) return nullptr;
    // The timer of a hint or shuffle to come moves nothing yet; a player may swipe meanwhile.
    if (layer->getNumberOfRunningActions() >
        layer->getNumberOfRunningActionsByTag(GameScene::kPendingHintTag))
        return layer;
    // Only direct children are examined, not the nodes below them.
    for (const auto& child : layer->getChildren())
        if (isMoving(*child, scene)) return child.get();
    return nullptr;
}

}  // namespace

LevelDriver::LevelDriver() = default;

LevelDriver::~LevelDriver() {
    // The application resets the director (scenes, sprites) before the records go.
    app_.reset();
    // Both members are released by hand because they would otherwise go after this body, and so
    // after the statics are cleared. app_ was built on *game_, so it goes first.
    game_.reset();
    GameScene::clearBoardStatics();
}

bool LevelDriver::open(int level, uint64_t seed) {
    // Seeded before the game is built, so random draws made from this generator while the level
    // opens already follow the seed.
    engine::Random::shared().seed(seed);
    game_ = std::make_unique<GameApplication>(level);
    engine::RunOptions run;
    run.video = engine::RunOptions::Video::Headless;
    run.fast = true;
    run.headlessDrawLists = false;
    app_ = std::make_unique<engine::Application>(*game_, run);
    return app_->start();
}

bool LevelDriver::step() {
    if (!app_) return false;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    const engine::Vec2 from(fromX_, fromY_), to(toX_, toY_);
    // The event goes out before the frame runs, so that frame can already act on it. Stages go 1,
    // 2, 3 and back to 0, so swiping() turns false in the step that sends the release.
    switch (stage_) {
        case 1:
            events.touchBegan(0, from);
            break;
        case 2:
            events.touchMoved(0, to);
            break;
        case 3:
            events.touchEnded(0, to);
            break;
        default:
            break;
    }
    if (stage_ != 0) stage_ = stage_ == 3 ? 0 : stage_ + 1;
    ++frames_;
    return app_->stepFrame();
}

// Call it when swiping() is false, as it overwrites the end points and restarts at the press.
// swipe(2, 3, 0, 1) presses the centre of (2, 3) and releases at x + 40 with y unchanged.
void LevelDriver::swipe(int row, int column, int rowStep, int columnStep) {
    const engine::Vec2 from = Utility::get_X_and_Y(row, column);
    fromX_ = from.x;
    fromY_ = from.y;
    toX_ = from.x + kSwipe * static_cast<float>(columnStep);
    toY_ = from.y + kSwipe * static_cast<float>(rowStep);
    stage_ = 1;
}

// Start and end are the same point, so the move event sent between press and release covers no
// distance.
void LevelDriver::tap(float x, float y) {
    fromX_ = toX_ = x;
    fromY_ = toY_ = y;
    stage_ = 1;
}

Controller* LevelDriver::host() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (!running || running->getChildren().empty()) return nullptr;
    // Only the scene's first child is looked at; another kind of node there gives null.
    return dynamic_cast<Controller*>(running->getChildren().front().get());
}

GameScene* LevelDriver::scene() {
    Controller* screen = host();
    return screen ? screen->scene.get() : nullptr;
}

std::string LevelDriver::inputBlockedReason() {
    if (!scene()) return "no level is shown";
    if (!engine::Director::getInstance().getEventDispatcher().isEnabled()) return "input is off";
    if (GameScene::moved || GameScene::touchedRow || GameScene::touchedColumn) return "a piece is selected";
    if (Utility::fill_Matrix) return "a refill is due";
    if (!Utility::all_CandyMatches.empty()) return "runs are listed";
    return {};
}

std::string LevelDriver::unsettledReason() {
    if (std::string blocked = inputBlockedReason(); !blocked.empty()) return blocked;
    // The empty reason above means that scene() is not null. The class name is needed, as the new
    // local `scene` already hides the method in its own initialiser.
    const GameScene& scene = *LevelDriver::scene();
    for (const engine::Node* layer : {static_cast<const engine::Node*>(GameScene::gamePlayLayer),
                                      static_cast<const engine::Node*>(scene.effectsLayer)}) {
        if (const engine::Node* node = movingOn(layer, scene))
            return engine::format("%s runs %d actions (tag %d, z %d, at %.1f, %.1f)",
                                  node == layer ? "a layer" : "a child", node->getNumberOfRunningActions(),
                                  node->getTag(), node->getLocalZOrder(), node->getPosition().x,
                                  node->getPosition().y);
    }
    return {};
}

bool LevelDriver::cardShown() {
    const GameScene* current = scene();
    return current && current->effectsLayer && current->effectsLayer->getChildByName(MechanicCard::kNodeName);
}

int LevelDriver::panel() {
    const GameScene* current = scene();
    if (!current || !current->panels || !current->panels->hudLayer) return 0;
    const engine::Node* shown = current->panels->hudLayer->getChildByName(ResultPage::kPanelName);
    if (!shown) return 0;
    // A shown panel without a "levelfail" child is taken for the win panel.
    return shown->getChildByName("levelfail") ? -1 : 1;
}

engine::Button* LevelDriver::offerButton(bool watch) {
    const GameScene* current = scene();
    if (!current || !current->panels || !current->panels->hudLayer) return nullptr;
    if (!watch) return buttonShowing(*current->panels->hudLayer, "vdclose");
    // A host without video (the desktop's, which the bot plays on) offers the moves as they are.
    if (engine::Button* take = buttonShowing(*current->panels->hudLayer, "takemoves")) return take;
    return buttonShowing(*current->panels->hudLayer, "watchvideo");
}

bool LevelDriver::hintShown() {
    if (!scene()) return false;
    for (size_t slot = 0; slot < 64; ++slot) {
        // A slot can be empty and a piece can lack a sprite; neither counts as a hint.
        const Candy* piece = GameScene::candy_List[slot].get();
        if (piece && piece->sprite &&
            piece->sprite->getNumberOfRunningActionsByTag(GameScene::kFirstWiggleTag) > 0)
            return true;
    }
    return false;
}

TargetNeeds LevelDriver::needs() {
    TargetNeeds needs{};
    const GameScene* current = scene();
    // Kinds 1 to 22 go to slots 0 to 21. A kind without a HUD target stays 0, and of two targets
    // of one kind the later one stands.
    if (current && current->panels)
        for (const auto& target : current->panels->hudTargets)
            if (target && target->targetKind >= 1 && target->targetKind <= 22)
                needs[static_cast<size_t>(target->targetKind - 1)] = target->remaining;
    return needs;
}

}  // namespace playbot
