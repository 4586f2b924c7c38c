#pragma once
// The settings panel over the title screen, opened by its small gear button: music, sound
// effects and fullscreen switches (fullscreen only where the host lets the game have the
// screen) and "Reset progress", which asks yes or no first. The back key closes the
// question, then the panel; touches never reach the title beneath while it is open.
#include <functional>
#include <memory>

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

class SettingsPanel : public engine::Layer {
public:
    // Names of the nodes, for tests and scripts.
    static constexpr const char* kName = "settingsPanel";
    static constexpr const char* kGearButton = "settingsButton";
    static constexpr const char* kGearPicture = "settings.png";
    static constexpr const char* kMusicToggle = "musicToggle";
    static constexpr const char* kEffectsToggle = "effectsToggle";
    static constexpr const char* kFullscreenToggle = "fullscreenToggle";
    static constexpr const char* kResetButton = "resetButton";
    static constexpr const char* kCloseButton = "settingsClose";
    static constexpr const char* kQuestion = "resetQuestion";
    static constexpr const char* kYesButton = "resetYes";
    static constexpr const char* kNoButton = "resetNo";
    // Above everything of the title screen.
    static constexpr int kZOrder = 50;

    // The gear in the top right corner of the visible area, clear of the title picture.
    static engine::Button* addGearButton(engine::Node* title, std::function<void()> onPress);
    // `onSoundChanged` runs after the music or effects switch changed the sound switch's
    // state, so the title's switch picture can follow.
    static std::shared_ptr<SettingsPanel> create(std::function<void()> onSoundChanged);

    explicit SettingsPanel(std::function<void()> onSoundChanged);
    void setup();
    void close();
    // The switches' pictures as the settings stand (F11 may change fullscreen meanwhile).
    void refresh();
    void askReset();
    void answerReset(bool yes);
    bool isAsking() const { return question_ != nullptr; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    std::function<void()> onSoundChanged_;
    // Non-owning; children of this layer.
    engine::Button* music_ = nullptr;
    engine::Button* effects_ = nullptr;
    engine::Button* fullscreen_ = nullptr;
    engine::Node* question_ = nullptr;
    // Served before the title's own key listener, for as long as the panel is on screen.
    std::shared_ptr<engine::EventListenerKeyboard> keys_;
};
