/*
 * Builds the settings panel as a layer of a shade, a centred picture and buttons, and keeps the
 * switch pictures in step with the stored settings. A press changes GameSettings or the host's
 * fullscreen state, and refresh then reads the state back, so the panel holds no copy of any
 * setting. The sound switches also call the owner's callback. The reset question is a child node
 * whose pointer, question_, decides whether the back key answers "no" or closes the panel. The key
 * listener lives from onEnter to onExit.
 */
#include "screens/SettingsPanel.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "play/GameSound.h"
#include "play/SaveNote.h"
#include "play/ScreenLayout.h"
#include "screens/GameSettings.h"

namespace {

// The panel picture's size in design units; rows are placed in it.
constexpr float kPanelWidth = 420, kPanelHeight = 460;
constexpr float kQuestionWidth = 400, kQuestionHeight = 300;
constexpr float kRowStep = 84;
// The gear as shown, and its gap to the visible area's edges.
constexpr float kGearSize = 44, kGearMargin = 4, kGearPictureSize = 90;

const char* switchPicture(bool on) { return on ? "toggle_on.png" : "toggle_off.png"; }

// Null means either no running application or a host that cannot switch, so callers use the result
// both as the test and as the handle.
engine::Application* fullscreenHost() {
    engine::Application* app = engine::Application::current();
    return app && app->canSwitchFullscreen() ? app : nullptr;
}

// A picture of the given size, or an empty node of that size when the picture is missing,
// so the buttons on it still work.
std::shared_ptr<engine::Node> board(const char* picture, float w, float h) {
    if (auto sprite = engine::Sprite::create(picture)) return sprite;
    ENGINE_LOG_WARN("settings: no picture %s", picture);
    auto node = std::make_shared<engine::Node>();
    // Centred anchor, so that the caller's setPosition at the middle of the screen centres this
    // node too.
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setContentSize(engine::Size(w, h));
    return node;
}

// The parent owns the button and the returned pointer only borrows it. It is null when the button
// cannot be created, so a caller that keeps it must check.
engine::Button* addButton(engine::Node* parent, const char* picture, const char* name, engine::Vec2 at,
                          std::function<void()> onPress) {
    auto button = engine::Button::create(picture);
    if (!button) return nullptr;
    button->setPosition(at);
    button->setSwallowTouches(true);
    button->setName(name);
    // The click after the press: sound turned on in the panel is heard at once.
    button->addClickEventListener([fn = std::move(onPress)](engine::Button*) {
        fn();
        playGameEffect("sound/click.ogg");
    });
    engine::Button* raw = button.get();
    parent->addChild(button, 1);
    return raw;
}

// Every touch that reaches `node` stops there.
void swallowTouches(engine::Node* node) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                node);
}

}  // namespace

// The gear's centre lies 4 + 22 = 26 units in from the top and right edges: in a 480 x 800 area
// starting at 0,0 that is (454, 774).
engine::Button* SettingsPanel::addGearButton(engine::Node* title, std::function<void()> onPress) {
    const engine::Vec2 corner = screens::visiblePoint(1, 1);
    const float half = kGearSize / 2;
    engine::Button* gear = addButton(
        title, kGearPicture, kGearButton,
        engine::Vec2(corner.x - kGearMargin - half, corner.y - kGearMargin - half), std::move(onPress));
    // The position above already counts on the shown size, so the 90-unit picture is scaled by 44
    // / 90, about 0.49.
    if (gear) gear->setScale(kGearSize / kGearPictureSize);
    return gear;
}

// The constructor only stores the callback and sets the name; the children and the per-frame
// update come from setup, which has to run once.
std::shared_ptr<SettingsPanel> SettingsPanel::create(std::function<void()> onSoundChanged) {
    auto panel = std::make_shared<SettingsPanel>(std::move(onSoundChanged));
    panel->setup();
    return panel;
}

SettingsPanel::SettingsPanel(std::function<void()> onSoundChanged)
    : onSoundChanged_(std::move(onSoundChanged)) {
    setName(kName);
}

void SettingsPanel::setup() {
    screens::addFullScreenBackground(this, "black.png", 0);
    swallowTouches(this);

    auto box = board("settings_panel.png", kPanelWidth, kPanelHeight);
    box->setPosition(screens::visiblePoint(0.5f, 0.5f));
    addChild(box, 1);

    // `slot` is the member that receives the row's button, which is how refresh finds it later.
    struct Row {
        const char* label;
        const char* name;
        engine::Button** slot;
        std::function<void()> onPress;
    };
    // Each handler keeps its own copy of this lambda, because the local one is gone by the time a
    // button is pressed.
    auto soundChanged = [this] {
        refresh();
        if (onSoundChanged_) onSoundChanged_();
    };
    std::vector<Row> rows = {
        {"set_music.png", kMusicToggle, &music_,
         [soundChanged] {
             GameSettings::setMusic(!GameSettings::musicOn());
             soundChanged();
         }},
        {"set_effects.png", kEffectsToggle, &effects_,
         [soundChanged] {
             GameSettings::setEffects(!GameSettings::effectsOn());
             soundChanged();
         }},
    };
    // Without such a host the row is left out and fullscreen_ stays null.
    if (fullscreenHost())
        rows.push_back({"set_fullscreen.png", kFullscreenToggle, &fullscreen_, [this] {
                            // Looked up again: the press may come in a later run of the loop.
                            if (engine::Application* app = fullscreenHost())
                                app->setFullscreen(!app->isFullscreen());
                            refresh();
                        }});

    // The rows and the reset button, centred as a block under the title of the picture.
    const int count = int(rows.size()) + 1;
    const float middle = kPanelHeight / 2 - 20;
    // The first row sits half the block above the middle, at 210. Three entries stand at 294, 210
    // and 126; with the fullscreen row there are four, at 336, 252, 168 and 84, the last being the
    // reset button.
    float y = middle + kRowStep * float(count - 1) / 2;
    for (Row& row : rows) {
        if (auto label = engine::Sprite::create(row.label)) {
            label->setPosition(engine::Vec2(kPanelWidth / 2 - 70, y));
            box->addChild(label, 1);
        }
        *row.slot = addButton(box.get(), "toggle_off.png", row.name, engine::Vec2(kPanelWidth / 2 + 128, y),
                              std::move(row.onPress));
        y -= kRowStep;
    }
    addButton(box.get(), "reset_btn.png", kResetButton, engine::Vec2(kPanelWidth / 2, y),
              [this] { askReset(); });
    addButton(box.get(), "vdclose.png", kCloseButton, engine::Vec2(kPanelWidth - 30, kPanelHeight - 34),
              [this] { close(); });
    // The switches were all created with the "off" picture, so this gives them their real state.
    refresh();
    scheduleUpdate();
}

// Runs every frame through update, so a texture is loaded only when the frame's name differs from
// the wanted picture. Buttons that could not be created are skipped.
void SettingsPanel::refresh() {
    auto show = [](engine::Button* button, bool on) {
        if (!button) return;
        const std::string picture = switchPicture(on);
        const auto* frame = button->getRenderer() ? button->getRenderer()->getSpriteFrame().get() : nullptr;
        if (!frame || frame->name != picture) button->loadTextureNormal(picture);
    };
    show(music_, GameSettings::musicOn());
    show(effects_, GameSettings::effectsOn());
    if (engine::Application* app = fullscreenHost()) show(fullscreen_, app->isFullscreen());
}

void SettingsPanel::update(float) { refresh(); }

// The parent may hold the last reference to the panel, so nothing here may touch members after the
// removal.
void SettingsPanel::close() {
    unscheduleUpdate();
    removeFromParent();
}

// Shade, box and both buttons hang under one node, so removing that node clears the whole
// question. A second call while it is open does nothing.
void SettingsPanel::askReset() {
    if (question_) return;
    auto shade = std::make_shared<engine::Node>();
    shade->setName(kQuestion);
    screens::addFullScreenBackground(shade.get(), "black.png", 0);
    swallowTouches(shade.get());
    auto box = board("reset_panel.png", kQuestionWidth, kQuestionHeight);
    box->setPosition(screens::visiblePoint(0.5f, 0.5f));
    shade->addChild(box, 1);
    addButton(box.get(), "yes_btn.png", kYesButton, engine::Vec2(kQuestionWidth / 2 - 95, 62),
              [this] { answerReset(true); });
    addButton(box.get(), "no_btn.png", kNoButton, engine::Vec2(kQuestionWidth / 2 + 95, 62),
              [this] { answerReset(false); });
    question_ = shade.get();
    addChild(shade, 10);
}

// A failed reset leaves a note on the panel; a later successful one removes that note, and "no"
// changes neither progress nor note. Without an open question the call is ignored, so one question
// is answered once.
void SettingsPanel::answerReset(bool yes) {
    if (!question_) return;
    // Below the panel's picture, where the question was.
    if (yes && !GameSettings::resetProgress())
        SaveNote::show(this, 0.5f, 0.17f);
    else if (yes)
        if (engine::Node* stale = getChildByName(SaveNote::kName)) stale->removeFromParent();
    // The member is cleared before the node goes, so question_ never points at a removed node and
    // askReset can open a new one.
    engine::Node* question = question_;
    question_ = nullptr;
    question->removeFromParent();
}

void SettingsPanel::onEnter() {
    Layer::onEnter();
    // A second enter without an exit between must not register another listener.
    if (keys_) return;
    keys_ = engine::EventListenerKeyboard::create();
    keys_->onKeyReleased = [this](engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(keys_, -1);
}

// The listener's callback holds a bare `this`, so it is taken off here; the reset lets the next
// onEnter register a new one.
void SettingsPanel::onExit() {
    if (keys_) engine::Director::getInstance().getEventDispatcher().removeEventListener(keys_.get());
    keys_.reset();
    Layer::onExit();
}

void SettingsPanel::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    // Stopped here so that the same key release does not also reach the title's listener; other
    // keys pass on untouched.
    if (event) event->stopPropagation();
    if (question_)
        answerReset(false);
    else
        close();
}
