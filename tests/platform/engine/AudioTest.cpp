#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "../../support/TempDir.h"
#include "platform/engine/Audio.h"
#include "platform/engine/FileUtils.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::FileUtils;

namespace {

// A mono 16-bit PCM WAV of `samples` samples at 22050 Hz, sample i being sample(i).
template <class Sample>
void writePcmWav(const std::string& path, uint32_t samples, Sample sample) {
    const uint32_t rate = 22050;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    u32(o, rate * 2);  // byte rate
    u16(o, 2);         // block align
    u16(o, 16);        // bits
    o.write("data", 4);
    u32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(o, static_cast<uint16_t>(sample(i)));
}

// A short sound, which the mixer loads both as an effect and as music.
void writeWav(const std::string& path) {
    writePcmWav(path, 2205, [](uint32_t i) { return static_cast<int>((i % 50) * 300); });
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* drv = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = drv != nullptr;
        if (drv) oldDriver_ = drv;
        oldRoot_ = FileUtils::getInstance().getAssetRoot();
        fs::create_directories(dir_ + "/sound");
        writeWav(dir_ + "/sound/level_won.wav");
        writeWav(dir_ + "/sound/gameplay.wav");
        FileUtils::getInstance().setAssetRoot(dir_);
        audio().shutdown();
        audio().resetRecord();
        audio().setEffectsVolume(1);
        audio().setBackgroundMusicVolume(1);
    }
    void TearDown() override {
        audio().shutdown();
        audio().resetRecord();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        FileUtils::getInstance().setAssetRoot(oldRoot_);
    }
    static Audio& audio() { return Audio::getInstance(); }
    // The dummy driver needs no sound card; it is what CI uses.
    bool openDummy() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!audio().init()) return false;
        // SDL_mixer marks a paused channel with the tick count, so a pause within the first
        // millisecond after SDL starts would not register.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        return true;
    }

    testsupport::TempDir tmp_{"bonbon-audio-"};
    std::string dir_ = tmp_.string(), oldRoot_, oldDriver_;
    bool hadDriver_ = false;
};

TEST_F(AudioTest, NoDeviceRunsSilentAndStillRecordsWhatWasAsked) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(audio().init());
    EXPECT_TRUE(audio().isSilent());
    EXPECT_FALSE(audio().init());  // again: still fine, still silent

    EXPECT_EQ(audio().playEffect("sound/level_won.wav", false, 1.0f, 1.0f, 1.0f), -1);
    EXPECT_EQ(audio().playEffect("sound/missing.ogg"), -1);
    EXPECT_EQ(audio().lastEffect(), "sound/missing.ogg");
    EXPECT_EQ(audio().effectsPlayed(), 2);

    audio().playBackgroundMusic("sound/gameplay.wav", true);
    EXPECT_EQ(audio().currentMusic(), "sound/gameplay.wav");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isMusicPaused());
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().currentMusic(), "");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MuteIsSilentEvenWithADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio().init(true));
    EXPECT_TRUE(audio().isSilent());
    EXPECT_EQ(audio().playEffect("sound/level_won.wav"), -1);
    EXPECT_EQ(audio().effectsPlayed(), 1);
}

TEST_F(AudioTest, VolumesAreClampedToTheMixerRange) {
    // Clamping holds without a device too.
    const std::pair<float, float> cases[] = {{10.0f, 1.0f}, {1.0f, 1.0f},  {0.5f, 0.5f},
                                             {0.0f, 0.0f},  {-3.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        audio().setEffectsVolume(in);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), out) << in;
        audio().setBackgroundMusicVolume(in);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), out) << in;
    }

    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    // The mixer gets a part of each volume (the headroom the limiter makes up for).
    audio().setEffectsVolume(10);
    const int full = Mix_Volume(0, -1);
    EXPECT_GT(full, 0);
    EXPECT_LT(full, MIX_MAX_VOLUME);
    audio().setEffectsVolume(0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), full / 2);
    audio().setEffectsVolume(0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    audio().setBackgroundMusicVolume(7);
    const int music = Mix_VolumeMusic(-1);
    audio().setBackgroundMusicVolume(1);
    EXPECT_EQ(Mix_VolumeMusic(-1), music);
}

TEST_F(AudioTest, PlaysEffectsAndMusicOnADevice) {
    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    EXPECT_FALSE(audio().isSilent());
    EXPECT_TRUE(audio().init());  // already open

    int ch = audio().playEffect("sound/level_won.wav", false, 1.0f, 1.0f, 1.0f);
    EXPECT_GE(ch, 0);
    EXPECT_GE(audio().playEffect("sound/level_won.wav"), 0);  // cached, plays again
    EXPECT_EQ(audio().playEffect("sound/missing.ogg"), -1);
    EXPECT_EQ(audio().playEffect("sound/missing.ogg"), -1);  // logged once, skipped again
    EXPECT_EQ(audio().effectsPlayed(), 4);

    // A half gain halves the channel's volume.
    audio().advanceClock(Audio::kRepeatWindow);
    const int fullVolume = Mix_Volume(ch, -1);
    int half = audio().playEffect("sound/level_won.wav", false, 1.0f, 0.0f, 0.5f);
    ASSERT_GE(half, 0);
    EXPECT_NE(half, ch);
    EXPECT_EQ(Mix_Volume(half, -1), fullVolume / 2);

    audio().playBackgroundMusic("sound/gameplay.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("sound/gameplay.wav", true);  // restarts, same file
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("sound/none.ogg", true);  // missing: nothing plays
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "sound/none.ogg");
}

TEST_F(AudioTest, SoundSwitchOffAndOnReturnsToTheFirstState) {
    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    audio().playBackgroundMusic("sound/gameplay.wav", true);
    ASSERT_TRUE(audio().isBackgroundMusicPlaying());
    int ch = audio().playEffect("sound/level_won.wav", true);
    ASSERT_GE(ch, 0);

    audio().pauseAllEffects();
    audio().pauseBackgroundMusic();
    audio().setEffectsVolume(0);
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_Paused(ch), 1);

    audio().resumeAllEffects();
    audio().resumeBackgroundMusic();
    audio().setEffectsVolume(10);
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(Mix_Paused(ch), 0);
}

// What the game asks for while the device is still being opened is what it gets once it
// is open: volumes, the background, the sound switch; a sound asked for waits for it.
TEST_F(AudioTest, ADeviceOpenedInTheBackgroundKeepsWhatWasAskedMeanwhile) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio().initInBackground();
    audio().initInBackground();  // once is enough
    audio().setEffectsVolume(0.5f);
    audio().setBackgroundMusicVolume(0);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().suspend();
    audio().playBackgroundMusic("sound/gameplay.wav", true);
    if (audio().isSilent()) GTEST_SKIP() << "no dummy audio driver";
    EXPECT_EQ(audio().currentMusic(), "sound/gameplay.wav");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);  // held: the app is in the background
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio().unsuspend();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    const int ch = audio().playEffect("sound/level_won.wav");
    ASSERT_GE(ch, 0);
    audio().setEffectsVolume(1);
    const int full = Mix_Volume(ch, -1);
    audio().setEffectsVolume(0.5f);
    EXPECT_EQ(Mix_Volume(ch, -1), full / 2);
}

// No device: opening in the background ends silent like init(), and the run can end at any
// moment of it.
TEST_F(AudioTest, NoDeviceInTheBackgroundRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio().initInBackground();
    EXPECT_EQ(audio().playEffect("sound/level_won.wav"), -1);
    EXPECT_TRUE(audio().isSilent());
    EXPECT_EQ(audio().effectsPlayed(), 1);
    audio().initInBackground();
    audio().shutdown();  // waits for the worker
    EXPECT_TRUE(audio().isSilent());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio().waitForInit();  // nothing to wait for
    EXPECT_TRUE(audio().isSilent());
}

TEST_F(AudioTest, ShutdownReleasesTheDeviceAndAllowsAnotherInit) {
    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    audio().playEffect("sound/level_won.wav");
    audio().playBackgroundMusic("sound/gameplay.wav");
    audio().shutdown();
    EXPECT_TRUE(audio().isSilent());
    EXPECT_EQ(audio().playEffect("sound/level_won.wav"), -1);
    EXPECT_TRUE(audio().init());
    EXPECT_GE(audio().playEffect("sound/level_won.wav"), 0);
}

}  // namespace

namespace {

// A full-scale square wave, the loudest a sound can be.
void writeLoudWav(const std::string& path, int periodSamples) {
    writePcmWav(path, 11025, [periodSamples](uint32_t i) {
        return (i / static_cast<uint32_t>(periodSamples)) % 2 ? 32767 : -32767;
    });
}

}  // namespace

TEST_F(AudioTest, AnEffectAskedForAgainWithinTheRepeatWindowJoinsTheOnePlaying) {
    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    const int first = audio().playEffect("sound/level_won.wav");
    ASSERT_GE(first, 0);
    // Sixteen pieces removed in one frame: one sound.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(audio().playEffect("sound/level_won.wav"), first);
    EXPECT_EQ(audio().effectsPlayed(), 16);  // every ask is still recorded
    audio().advanceClock(Audio::kRepeatWindow * 0.8);
    EXPECT_EQ(audio().playEffect("sound/level_won.wav"), first);
    audio().advanceClock(Audio::kRepeatWindow * 0.3);
    const int second = audio().playEffect("sound/level_won.wav");
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
    // A different effect is never held back by another one.
    writeWav(dir_ + "/sound/other.wav");
    const int other = audio().playEffect("sound/other.wav");
    EXPECT_GE(other, 0);
    EXPECT_NE(other, second);
}

TEST_F(AudioTest, TheBackgroundHoldsAllSoundAndGivesBackWhatTheGameAsked) {
    if (!openDummy()) GTEST_SKIP() << "no dummy audio driver";
    audio().playBackgroundMusic("sound/gameplay.wav", true);
    const int ch = audio().playEffect("sound/level_won.wav", true);
    ASSERT_GE(ch, 0);
    audio().suspend();
    EXPECT_TRUE(audio().isSuspended());
    EXPECT_EQ(Mix_Paused(ch), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(audio().playEffect("sound/gameplay.wav"), -1);  // nothing new starts meanwhile
    audio().unsuspend();
    EXPECT_EQ(Mix_Paused(ch), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // Sound switched off by the player stays off after the app comes back.
    audio().pauseAllEffects();
    audio().pauseBackgroundMusic();
    audio().suspend();
    audio().resumeBackgroundMusic();  // asked for while away: waits for the return
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio().unsuspend();
    EXPECT_EQ(Mix_Paused(ch), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

// Six different full-scale sounds at once, mixed into a file by SDL's disk driver: the
// output stays below full scale, and it is not silent.
TEST_F(AudioTest, ManyLoudSoundsAtOnceNeverClip) {
    const std::string out = dir_ + "/mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const bool opened = audio().init();
    unsetenv("SDL_DISKAUDIOFILE");
    if (!opened) GTEST_SKIP() << "no disk audio driver";
    for (int i = 0; i < 6; ++i) {
        const std::string name = "sound/loud" + std::to_string(i) + ".wav";
        writeLoudWav(dir_ + "/" + name, 20 + i * 7);
        ASSERT_GE(audio().playEffect(name), 0);
    }
    SDL_Delay(400);
    EXPECT_GT(audio().clippedBeforeLimiter(), 0);  // the mix did overflow its headroom
    audio().shutdown();
    std::ifstream file(out, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s = 0;
    while (file.read(reinterpret_cast<char*>(&s), 2)) samples.push_back(s);
    ASSERT_GT(samples.size(), 4000u);
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 20000);
    EXPECT_EQ(audio().clippedOutput(), 0);
}

namespace {

// The loudest sample of each speaker in a raw 16-bit stereo file.
std::pair<int, int> speakerPeaks(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    int16_t frame[2] = {0, 0};
    int left = 0, right = 0;
    while (file.read(reinterpret_cast<char*>(frame), 4)) {
        left = std::max(left, std::abs(int(frame[0])));
        right = std::max(right, std::abs(int(frame[1])));
    }
    return {left, right};
}

}  // namespace

// An effect panned hard to one side sounds on that speaker only, one half-way to the left
// sounds fainter on the right; and a channel that played hard right plays the next effect,
// asked for centred, on both speakers again.
TEST_F(AudioTest, PanPlacesAnEffectBetweenTheSpeakers) {
    struct Case {
        float firstPan;  // NAN: only one effect
        float pan;
        bool left, right;
    } cases[] = {{NAN, -1, true, false}, {NAN, 1, false, true}, {NAN, -0.5f, true, true}, {1, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        const std::string out = dir_ + "/pan.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        const bool opened = audio().init();
        unsetenv("SDL_DISKAUDIOFILE");
        if (!opened) GTEST_SKIP() << "no disk audio driver";
        if (c.firstPan == c.firstPan) {
            ASSERT_EQ(audio().playEffect("sound/gameplay.wav", false, 1.0f, c.firstPan), 0);
            while (Mix_Playing(0)) SDL_Delay(10);
        }
        ASSERT_EQ(audio().playEffect("sound/level_won.wav", false, 1.0f, c.pan), 0) << "the first channel";
        EXPECT_EQ(audio().lastPan(), c.pan);
        while (Mix_Playing(0)) SDL_Delay(10);
        SDL_Delay(100);
        audio().shutdown();
        const auto [left, right] = speakerPeaks(out);
        EXPECT_EQ(left > 1000, c.left) << left;
        EXPECT_EQ(right > 1000, c.right) << right;
        if (c.pan == -0.5f) {
            EXPECT_LT(right * 3, left * 2) << "the far speaker fades";
        }
    }
}
