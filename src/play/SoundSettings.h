#pragma once
// The sound half of the player's settings: the sound switch, music and sound effects, kept
// in the stored settings. Level play, the result panels and the menus all follow it.
//
// How the sound switch and the two sound choices agree: the switch (soundVolume, known to
// the menus as MainPage::soundVolume) stands for all sound. Music plays while the switch
// and "musicOn" are both on, effects while the switch and "effectsOn" are; the settings
// panel shows these two results, so it shows both off while the switch is off. The switch
// is on exactly when one of the two can be heard: turning the last one off in the panel
// turns the switch off, turning one on while the switch is off turns the switch on with
// only that one. Switching the switch on when both choices are off turns both on, so the
// switch never stands for silence. No object is ever made.
#include <string>
#include <vector>

class SoundSettings {
public:
    SoundSettings() = delete;

    // Stored settings keys; each holds 0 or 1.
    static constexpr const char* kSoundKey = "soundOn";
    static constexpr const char* kMusicKey = "musicOn";
    static constexpr const char* kEffectsKey = "effectsOn";

    // The looped background music of the menus; the livelier theme of level play; the quiet
    // loop under the result panels.
    static constexpr const char* kMusic = "res/sound/gameplay.ogg";
    static constexpr const char* kLevelMusic = "res/sound/level.ogg";
    static constexpr const char* kPanelMusic = "res/sound/panel.ogg";

    // The sound switch: nothing plays while it is off; on at first start, then as last stored.
    static bool soundVolume;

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
    // The game's effects: every sound under "res/sound" but the three pieces of music.
    static std::vector<std::string> effectFiles();
    // Music for a screen: `file` looped, unless it already plays; nothing while the music
    // is off (switching it on later resumes what played last).
    static void playMusic(const char* file);

private:
    // One of the two sound choices, `other` the second: keeps the switch in step with them.
    static void setChoice(const char* key, const char* other, bool on);
    static bool stored(const char* key);
    static void store(const char* key, bool on);
};
