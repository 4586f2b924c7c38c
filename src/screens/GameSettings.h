#pragma once
// The player's settings, kept in the stored settings beside the progress record: the sound
// switch, music and sound effects, fullscreen; and the reset of the progress record.
//
// How the sound switch and the two sound choices agree: the switch (MainPage::soundVolume)
// stands for all sound. Music plays while the switch and "musicOn" are both on, effects
// while the switch and "effectsOn" are; the settings panel shows these two results, so it
// shows both off while the switch is off. The switch is on exactly when one of the two can
// be heard: turning the last one off in the panel turns the switch off, turning one on
// while the switch is off turns the switch on with only that one. Switching the switch on
// when both choices are off turns both on, so the switch never stands for silence.
// No object is ever made: the state is MainPage::soundVolume and the stored settings.

#include <string>
#include <vector>

namespace engine {
struct RunOptions;
}

class GameSettings {
public:
    GameSettings() = delete;

    // Stored settings keys; each holds 0 or 1.
    static constexpr const char* kSoundKey = "soundOn";
    static constexpr const char* kMusicKey = "musicOn";
    static constexpr const char* kEffectsKey = "effectsOn";
    static constexpr const char* kFullscreenKey = "fullscreen";

    // What the player hears now.
    static bool musicOn();
    static bool effectsOn();
    // The panel's choices: stored and flushed at once.
    static void setMusic(bool on);
    static void setEffects(bool on);
    // The sound switch; `keep` stores the choice for the next start (the video's pause and
    // --mute do not).
    static void setSound(bool on, bool keep);
    // At start: the switch and the choices as the player left them (all on when never
    // set); `mute` holds the switch off for this run without changing what is stored.
    static void restoreSound(bool mute);
    // Brings the music and the effects in line with the switch and the choices.
    static void applySound();
    // Opens the sound device, with every effect loaded, once sound is wanted (a start with
    // the switch off opens none); after launch only, when SDL's audio may start.
    static void openSoundWhenWanted();
    // The game's effects: every sound under "res/sound" but the music.
    static std::vector<std::string> effectFiles();

    // Fullscreen at start (a flag wins, else the stored choice), and every later switch
    // (F11, Alt+Enter, the panel) stored.
    static void applyToRun(engine::RunOptions& options, bool fullscreenFlag, bool windowedFlag);
    static void storeFullscreen(bool on);

    // Back to a fresh game: level 1 open, no stars, no best scores, every mechanic card
    // unseen, in memory and in storage (flushed). The settings above stay as they are.
    // False when the record could not be written.
    static bool resetProgress();

private:
    // One of the two sound choices, `other` the second: keeps the switch in step with them.
    static void setChoice(const char* key, const char* other, bool on);
    static bool stored(const char* key);
    static void store(const char* key, bool on);
};
