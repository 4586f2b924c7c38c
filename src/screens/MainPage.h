#pragma once
// The title screen: play button (to the world map), sound switch, and the rate, privacy
// and share buttons that call the host.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"
#include "screens/GameSettings.h"

namespace engine {
class Button;
}

class MainPage : public engine::Layer {
public:
    static constexpr const char* kMusic = SoundSettings::kMusic;
    // Names of the buttons, for tests and scripts.
    static constexpr const char* kSoundButton = "soundButton";
    static constexpr const char* kRateButton = "rateButton";
    static constexpr const char* kPrivacyButton = "privacyButton";
    static constexpr const char* kShareButton = "shareButton";
    // The note the share button leaves when the host has copied the share text.
    static constexpr const char* kShareToast = "shareToast";
    static constexpr const char* kShareToastText = "Copied to clipboard";
    static constexpr float kShareToastSeconds = 1.5f;

    // A new scene holding a new title screen.
    static std::shared_ptr<engine::Scene> createScene();
    // The image files the title shows (its other pictures are atlas frames).
    static std::vector<std::string> imageFiles();

    void setup();
    void goToPlayPage();
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Asks the host to share; shows kShareToastText when it reports the text copied.
    void share();
    // The sound switch: flips soundVolume, its picture, the music and the effects, and
    // stores the choice.
    void toggleSound();
    // The switch's picture as soundVolume stands (the settings panel changes it too).
    void refreshSoundButton();
    // The settings panel over the title (the gear button).
    void openSettings();
    // Sets the switch (music, effects, soundVolume) without a title screen; `store` keeps
    // the choice for the next start. GameSettings says how it agrees with the panel.
    static void setSoundSwitch(bool on, bool store) { GameSettings::setSound(on, store); }
    // At start: the switch as the player last left it (on when never set).
    static void restoreSoundSwitch() { GameSettings::restoreSound(false); }
    static constexpr const char* kSoundKey = GameSettings::kSoundKey;

    // The sound switch: nothing plays while it is off (GameSettings: with music and effects);
    // on at first start, then as last stored.
    static inline bool& soundVolume = SoundSettings::soundVolume;

private:
    engine::Button* soundButton_ = nullptr;  // non-owning; a child of this layer
};
