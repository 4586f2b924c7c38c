#pragma once
// Sound effects and background music on SDL2_mixer. Files resolve through FileUtils.
// Without an audio device (or with --mute) everything is a silent no-op after one log line.
// Volumes are 0..1; larger values are clamped to full volume.
#include <memory>
#include <string>

namespace engine {

class Audio {
public:
    static Audio& getInstance();
    // Opens the device; false (and silent mode) when there is none. Safe to call again.
    bool init(bool mute = false);
    void shutdown();
    bool isSilent() const;

    // Plays an effect once (or looped); returns a channel id, or -1 when silent/missing.
    // Pitch other than 1 is not supported by the mixer and is ignored; pan -1..1.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float v);
    float getEffectsVolume() const;

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float v);

    // For tests: what was asked of the audio, even when silent.
    const std::string& lastEffect() const;
    int effectsPlayed() const;
    const std::string& currentMusic() const;
    bool isMusicPaused() const;

private:
    Audio();
    ~Audio();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
