/*
 * Keeps the sound switch and the music and effects choices in agreement and makes the audio engine
 * follow them. A change updates the static switch and the stored values first; applySound then
 * reads both and starts, resumes or pauses sound, and a change meant to last is flushed. Because
 * the switch lives in a static, it can be off for one run while the stored value stays on.
 */
#include "play/SoundSettings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserSettings.h"

bool SoundSettings::soundVolume = true;

namespace {

engine::UserSettings& settings() { return engine::UserSettings::getInstance(); }

void flush() {
    if (!settings().flush()) ENGINE_LOG_ERROR("settings could not be saved");
}

}  // namespace

// A key never stored reads as 1, so everything is on at first start.
bool SoundSettings::stored(const char* key) { return settings().getIntegerForKey(key, 1) != 0; }

void SoundSettings::store(const char* key, bool on) { settings().setIntegerForKey(key, on ? 1 : 0); }

bool SoundSettings::musicOn() { return soundVolume && stored(kMusicKey); }

bool SoundSettings::effectsOn() { return soundVolume && stored(kEffectsKey); }

void SoundSettings::setMusic(bool on) { setChoice(kMusicKey, kEffectsKey, on); }

void SoundSettings::setEffects(bool on) { setChoice(kEffectsKey, kMusicKey, on); }

// Turning music on with the switch off stores effects as off and the switch as on, so only music
// is heard. Turning music off while effects are on leaves the switch alone; with effects off too,
// the switch goes off.
void SoundSettings::setChoice(const char* key, const char* other, bool on) {
    if (on && !soundVolume) {
        // The other choice was silent with the switch: it stays so.
        store(other, false);
        soundVolume = true;
        store(kSoundKey, true);
    }
    store(key, on);
    if (!on && !(soundVolume && stored(other))) {
        soundVolume = false;
        store(kSoundKey, false);
    }
    applySound();
    flush();
}

// The switch is applied even when it is not kept; only its stored value and the flush depend on
// `keep`.
void SoundSettings::setSound(bool on, bool keep) {
    soundVolume = on;
    if (on && !stored(kMusicKey) && !stored(kEffectsKey)) {
        store(kMusicKey, true);
        store(kEffectsKey, true);
    }
    applySound();
    if (keep) {
        store(kSoundKey, on);
        flush();
    }
}

void SoundSettings::restoreSound(bool mute) {
    // Muted, the switch is never on in between: that would open the sound device.
    setSound(mute ? false : stored(kSoundKey), false);
}

void SoundSettings::openSoundWhenWanted() {
    if (musicOn() || effectsOn()) engine::Audio::getInstance().initInBackground(effectFiles());
}

// A folder that cannot be opened gives an empty list. Sorting makes the order independent of the
// file system's.
std::vector<std::string> SoundSettings::effectFiles() {
    std::vector<std::string> files;
    const std::string root = engine::FileUtils::getInstance().getAssetRoot();
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(root) / "res/sound", error)) {
        const std::string name = "res/sound/" + entry.path().filename().string();
        const bool music = name == kMusic || name == kLevelMusic || name == kPanelMusic;
        if (entry.is_regular_file(error) && !music) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The same file, when paused, is started again rather than skipped.
void SoundSettings::playMusic(const char* file) {
    auto& audio = engine::Audio::getInstance();
    if (!musicOn() || (audio.currentMusic() == file && !audio.isMusicPaused())) return;
    audio.playBackgroundMusic(file, true);
}

// Before a scene runs, this neither opens the device nor starts a first piece of music, so it can
// be called during start-up.
void SoundSettings::applySound() {
    auto& audio = engine::Audio::getInstance();
    // A run that started with the sound off has no device yet.
    if (engine::Director::getInstance().getRunningScene()) openSoundWhenWanted();
    if (musicOn()) {
        // A run that started muted has no music yet.
        if (audio.currentMusic().empty() && engine::Director::getInstance().getRunningScene())
            audio.playBackgroundMusic(kMusic, true);
        else
            audio.resumeBackgroundMusic();
    } else {
        audio.pauseBackgroundMusic();
    }
    if (effectsOn()) {
        audio.resumeAllEffects();
        // Above the top of the range: full volume.
        audio.setEffectsVolume(10);
    } else {
        audio.pauseAllEffects();
        audio.setEffectsVolume(0);
    }
}
