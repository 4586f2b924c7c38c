// The baked sound effects as the game's mixer decodes them: each starts and ends at zero
// (no click), and the MP3 starts at once instead of after the coder's delay.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"

namespace fs = std::filesystem;

namespace {

struct Decoded {
    std::vector<int> left;  // the first channel's samples
    int frequency = 0;
    int peak = 0;
};

class BakedSounds : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver) oldDriver_ = driver;
        hadDriver_ = driver != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio().shutdown();
        if (!audio().init()) GTEST_SKIP() << "no mixer";
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency_, &format, &channels_) || format != AUDIO_S16SYS)
            GTEST_SKIP() << "the mixer is not 16-bit";
        const fs::path root = BONBON_TEST_ASSETS;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            const std::string ext = entry.path().extension().string();
            // The music is a loop: it joins itself, not silence.
            if ((ext == ".ogg" || ext == ".mp3") && entry.path().filename() != "gameplay.ogg")
                effects_.push_back(entry.path());
        }
        std::sort(effects_.begin(), effects_.end());
        if (effects_.empty()) GTEST_SKIP() << "no baked sounds in " << root;
    }
    void TearDown() override {
        audio().shutdown();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    static engine::Audio& audio() { return engine::Audio::getInstance(); }

    ::testing::AssertionResult decode(const fs::path& file, Decoded& out) const {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) return ::testing::AssertionFailure() << file << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t frames = chunk->alen / sizeof(Sint16) / static_cast<size_t>(channels_);
        out.left.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            out.left[i] = samples[i * static_cast<size_t>(channels_)];
            out.peak = std::max(out.peak, std::abs(out.left[i]));
        }
        out.frequency = frequency_;
        Mix_FreeChunk(chunk);
        if (frames < 64) return ::testing::AssertionFailure() << file << " decodes to " << frames << " frames";
        return ::testing::AssertionSuccess();
    }

    std::vector<fs::path> effects_;
    int frequency_ = 0, channels_ = 0;
    std::string oldDriver_;
    bool hadDriver_ = false;
};

// Within 1 % of full scale over the first and last 16 frames; the coder's noise around a
// sharp attack reached 4.7 % at the start of the ice crack before the fades and finer coding.
TEST_F(BakedSounds, EveryEffectStartsAndEndsAtZero) {
    const int quiet = 32768 / 100;
    for (const fs::path& file : effects_) {
        SCOPED_TRACE(file.filename().string());
        Decoded d;
        ASSERT_TRUE(decode(file, d));
        ASSERT_GT(d.peak, 1000);  // a sound, not silence
        int head = 0, tail = 0;
        for (size_t i = 0; i < 16; ++i) {
            head = std::max(head, std::abs(d.left[i]));
            tail = std::max(tail, std::abs(d.left[d.left.size() - 1 - i]));
        }
        EXPECT_LT(head, quiet);
        EXPECT_LT(tail, quiet);
    }
}

// The MP3 effect sounds within 10 ms (before, 52 ms of the coder's info frame and delay went
// first): the time until a frame reaches 1 % of the sound's peak.
TEST_F(BakedSounds, TheMp3SoundsAtOnce) {
    int mp3s = 0;
    for (const fs::path& file : effects_) {
        if (file.extension() != ".mp3") continue;
        ++mp3s;
        SCOPED_TRACE(file.filename().string());
        Decoded d;
        ASSERT_TRUE(decode(file, d));
        size_t first = 0;
        while (first < d.left.size() && std::abs(d.left[first]) * 100 < d.peak) ++first;
        EXPECT_LT(first * 1000.0 / d.frequency, 10.0);
    }
    EXPECT_GT(mp3s, 0);
}

}  // namespace
