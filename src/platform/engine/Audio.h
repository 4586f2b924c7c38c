#pragma once
// Sound effects and background music on SDL2_mixer. Files resolve through FileUtils.
// Without an audio device (or with --mute) everything is a silent no-op after one log line.
// Volumes are 0..1; larger values are clamped to full volume.
// The mix never clips: sources are mixed with headroom and a limiter brings the sum back up
// to a full level, holding the output below full scale. An effect asked for again within
// kRepeatWindow of the same effect joins the one already playing instead of stacking.
// A mix recorded with SDL's disk driver gets a cue sheet, SDL_DISKAUDIOFILE + ".cues": a
// line for each effect asked for, "<game clock in s> <frames mixed by then> <file>".
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Audio {
public:
    static Audio& getInstance();
    // Opens the device; false (and silent mode) when there is none. Safe to call again.
    bool init(bool mute = false);
    // Opens the device on a worker thread: probing the sound drivers can take a tenth of a
    // second, which start-up need not wait for; the effects named are loaded there too, so
    // their first play decodes nothing. Until it is open the calls below behave as in silent
    // mode but keep what was asked (volumes, pauses, the background); playing a sound,
    // init(), isSilent() and shutdown() first wait for the device. After an opening that
    // found no usable device (said once in the log) it does nothing.
    void initInBackground(const std::vector<std::string>& effects = {});
    // Whether the effect is loaded and ready to play (waits for the device first).
    bool isLoaded(const std::string& file) const;
    // Waits for a device being opened by initInBackground; at once when there is none.
    void waitForInit();
    void shutdown();
    bool isSilent() const;

    static constexpr double kRepeatWindow = 0.05;  // seconds
    // The game's clock (the run loop advances it each frame); times the repeat window.
    void advanceClock(double seconds);
    // Holds every sound while the app is in the background, whatever the game asked;
    // unsuspend() returns to what the game asked for meanwhile.
    void suspend();
    void unsuspend();
    bool isSuspended() const;
    // Samples that reached full scale before the limiter (the mix had too little headroom),
    // and after it (never, unless the limiter is broken); for tests and measurements.
    long clippedBeforeLimiter() const;
    long clippedOutput() const;

    // Plays an effect once (or looped); returns a channel id, or -1 when silent/missing.
    // Pitch is not supported by the mixer and is ignored. Pan places the effect between the
    // speakers: -1 left, 0 centred, 1 right (outside that range, clamped); the nearer speaker
    // keeps full level, the other one fades. Gain 0..1.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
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
    float getBackgroundMusicVolume() const;

    // For tests: what was asked of the audio, even when silent.
    const std::string& lastEffect() const;
    float lastPan() const;
    int effectsPlayed() const;
    const std::string& currentMusic() const;
    bool isMusicPaused() const;
    // Forgets what was asked so far (not the loaded sounds); for tests.
    void resetRecord();

private:
    Audio();
    ~Audio();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
