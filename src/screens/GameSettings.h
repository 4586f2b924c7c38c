#pragma once
// The player's settings, kept in the stored settings beside the progress record: the sound
// switch, music and sound effects, fullscreen; and the reset of the progress record.
//
// The sound half is level play's (play/SoundSettings.h, which says how the switch and the
// two choices agree); it is named here too for the menus. No object is ever made.
#include "play/SoundSettings.h"

namespace engine {
struct RunOptions;
}

class GameSettings {
public:
    GameSettings() = delete;

    // Stored settings keys; each holds 0 or 1.
    static constexpr const char* kSoundKey = SoundSettings::kSoundKey;
    static constexpr const char* kMusicKey = SoundSettings::kMusicKey;
    static constexpr const char* kEffectsKey = SoundSettings::kEffectsKey;
    static constexpr const char* kFullscreenKey = "fullscreen";

    static bool musicOn() { return SoundSettings::musicOn(); }
    static bool effectsOn() { return SoundSettings::effectsOn(); }
    static void setMusic(bool on) { SoundSettings::setMusic(on); }
    static void setEffects(bool on) { SoundSettings::setEffects(on); }
    static void setSound(bool on, bool keep) { SoundSettings::setSound(on, keep); }
    static void restoreSound(bool mute) { SoundSettings::restoreSound(mute); }
    static void applySound() { SoundSettings::applySound(); }

    // Fullscreen at start (a flag wins, else the stored choice), and every later switch
    // (F11, Alt+Enter, the panel) stored.
    static void applyToRun(engine::RunOptions& options, bool fullscreenFlag, bool windowedFlag);
    static void storeFullscreen(bool on);

    // Back to a fresh game: level 1 open, no stars, no best scores, every mechanic card
    // unseen, in memory and in storage (flushed). The settings above stay as they are.
    // False when the record could not be written.
    static bool resetProgress();
};
