#include "screens/GameSettings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "board/ZirirAziza.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserSettings.h"
#include "play/MechanicCard.h"
#include "play/ResultPage.h"
#include "screens/IslandPageView.h"
#include "screens/MainPage.h"

namespace {

engine::UserSettings& settings() { return engine::UserSettings::getInstance(); }

void flush() {
    if (!settings().flush()) ENGINE_LOG_ERROR("settings could not be saved");
}

}  // namespace

bool GameSettings::stored(const char* key) { return settings().getIntegerForKey(key, 1) != 0; }

void GameSettings::store(const char* key, bool on) { settings().setIntegerForKey(key, on ? 1 : 0); }

bool GameSettings::musicOn() { return MainPage::soundVolume && stored(kMusicKey); }

bool GameSettings::effectsOn() { return MainPage::soundVolume && stored(kEffectsKey); }

void GameSettings::setMusic(bool on) { setChoice(kMusicKey, kEffectsKey, on); }

void GameSettings::setEffects(bool on) { setChoice(kEffectsKey, kMusicKey, on); }

void GameSettings::setChoice(const char* key, const char* other, bool on) {
    if (on && !MainPage::soundVolume) {
        // The other choice was silent with the switch: it stays so.
        store(other, false);
        MainPage::soundVolume = true;
        store(kSoundKey, true);
    }
    store(key, on);
    if (!on && !(MainPage::soundVolume && stored(other))) {
        MainPage::soundVolume = false;
        store(kSoundKey, false);
    }
    applySound();
    flush();
}

void GameSettings::setSound(bool on, bool keep) {
    MainPage::soundVolume = on;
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

void GameSettings::restoreSound(bool mute) {
    setSound(stored(kSoundKey), false);
    if (mute) setSound(false, false);
}

void GameSettings::openSoundWhenWanted() {
    if (musicOn() || effectsOn()) engine::Audio::getInstance().initInBackground(effectFiles());
}

std::vector<std::string> GameSettings::effectFiles() {
    std::vector<std::string> files;
    const std::string root = engine::FileUtils::getInstance().getAssetRoot();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "res/sound", error)) {
        const std::string name = "res/sound/" + entry.path().filename().string();
        if (entry.is_regular_file(error) && name != MainPage::kMusic) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

void GameSettings::applySound() {
    auto& audio = engine::Audio::getInstance();
    // A run that started with the sound off has no device yet.
    if (engine::Director::getInstance().getRunningScene()) openSoundWhenWanted();
    if (musicOn()) {
        // A run that started muted has no music yet.
        if (audio.currentMusic().empty() && engine::Director::getInstance().getRunningScene())
            audio.playBackgroundMusic(MainPage::kMusic, true);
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

void GameSettings::applyToRun(engine::RunOptions& options, bool fullscreenFlag, bool windowedFlag) {
    options.fullscreen = fullscreenFlag || (!windowedFlag && settings().getIntegerForKey(kFullscreenKey, 0) != 0);
    options.onFullscreenChanged = storeFullscreen;
}

void GameSettings::storeFullscreen(bool on) {
    store(kFullscreenKey, on);
    flush();
}

bool GameSettings::resetProgress() {
    ZirirAziza::no_of_stars.fill(0);
    ZirirAziza::bestScores.fill(0);
    IslandPageView::unlockLevelNumber = 1;
    IslandPageView::isLandOpenValue = 0;
    IslandPageView::levelNumberOpenValue = 0;
    constexpr int kEntries = ZirirAziza::kProgressLevels;
    auto& s = settings();
    s.setIntegerForKey("unlockValue", 1);
    s.setStringForKey("StarValues", ResultPage::starValueToString(ZirirAziza::no_of_stars.data(), kEntries));
    s.setStringForKey("BestScores", ResultPage::starValueToString(ZirirAziza::bestScores.data(), kEntries));
    s.setIntegerForKey(MechanicCard::kSeenKey, 0);
    if (s.flush()) return true;
    ENGINE_LOG_ERROR("reset: the fresh progress record could not be saved");
    return false;
}
