// The baked sound effects as the game's mixer decodes them: each starts and ends at zero
// (no click), and the MP3 starts at once instead of after the coder's delay; every effect
// and jingle is as loud as the others and none reaches full scale; the music is stereo; and
// two bakes of the sounds give the same files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "platform/engine/Audio.h"

namespace fs = std::filesystem;

namespace {

// The music loops: each joins itself, not silence.
const std::set<std::string> kLoops = {"gameplay.ogg", "level.ogg", "panel.ogg"};

struct Decoded {
    std::vector<int> left;   // the first channel's samples
    std::vector<int> right;  // the second's
    int frequency = 0;
    int peak = 0;  // over both channels
};

// Integrated loudness (LUFS) of a decoded stereo sound, padded with silence to one 400 ms
// gating block when shorter.
double loudness(const Decoded& d) {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(2, static_cast<unsigned>(d.frequency), EBUR128_MODE_I),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    const size_t frames = std::max(d.left.size(), static_cast<size_t>(d.frequency) * 4 / 10);
    std::vector<short> pcm(frames * 2, 0);
    for (size_t i = 0; i < d.left.size(); ++i) {
        pcm[2 * i] = static_cast<short>(d.left[i]);
        pcm[2 * i + 1] = static_cast<short>(d.right[i]);
    }
    ebur128_add_frames_short(state.get(), pcm.data(), frames);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(state.get(), &lufs);
    return lufs;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
            if (ext != ".ogg" && ext != ".mp3") continue;
            (kLoops.count(entry.path().filename().string()) ? music_ : effects_).push_back(entry.path());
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
        out.right.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            out.left[i] = samples[i * static_cast<size_t>(channels_)];
            out.right[i] = samples[i * static_cast<size_t>(channels_) + (channels_ > 1 ? 1 : 0)];
            out.peak = std::max({out.peak, std::abs(out.left[i]), std::abs(out.right[i])});
        }
        out.frequency = frequency_;
        Mix_FreeChunk(chunk);
        if (frames < 64)
            return ::testing::AssertionFailure() << file << " decodes to " << frames << " frames";
        return ::testing::AssertionSuccess();
    }

    std::vector<fs::path> effects_, music_;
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

// Before the bake matched them, the effects spread over 10.9 LU (the chain's clank at -18.2
// LUFS, the loss jingle at -7.3, 4.3 LU above the win fanfare). Now all lie within 1 LU, and
// every peak stays below full scale after decoding.
TEST_F(BakedSounds, EffectsAndJinglesAreEquallyLoudAndNeverReachFullScale) {
    double quietest = HUGE_VAL, loudest = -HUGE_VAL;
    std::string quietName, loudName;
    for (const fs::path& file : effects_) {
        SCOPED_TRACE(file.filename().string());
        Decoded d;
        ASSERT_TRUE(decode(file, d));
        EXPECT_LT(d.peak, 32767 * 95 / 100);
        const double lufs = loudness(d);
        ASSERT_TRUE(std::isfinite(lufs));
        if (lufs < quietest) quietest = lufs, quietName = file.filename().string();
        if (lufs > loudest) loudest = lufs, loudName = file.filename().string();
    }
    EXPECT_LE(loudest - quietest, 1.0)
        << quietName << " at " << quietest << " LUFS, " << loudName << " at " << loudest;
    for (const char* name : {"click.ogg", "swipe.ogg", "locked.ogg", "land.ogg", "banner.ogg", "shuffle.ogg",
                             "bombtick.ogg", "warning.ogg", "match3_5.ogg"})
        EXPECT_TRUE(std::any_of(effects_.begin(), effects_.end(), [&](const fs::path& f) {
            return f.filename() == name;
        })) << name;
}

// The menu, level and panel music play on two speakers that differ, and stay below the
// effects so that an effect is heard over them.
TEST_F(BakedSounds, TheMusicIsStereoAndUnderTheEffects) {
    ASSERT_EQ(music_.size(), kLoops.size());
    for (const fs::path& file : music_) {
        SCOPED_TRACE(file.filename().string());
        Decoded d;
        ASSERT_TRUE(decode(file, d));
        long differ = 0;
        for (size_t i = 0; i < d.left.size(); ++i) differ += std::abs(d.left[i] - d.right[i]) > 64;
        EXPECT_GT(differ, static_cast<long>(d.left.size() / 4));
        EXPECT_LT(d.peak, 32767 * 95 / 100);
        EXPECT_LT(loudness(d), -20.0);
        EXPECT_GT(d.left.size(), static_cast<size_t>(d.frequency) * 20) << "a loop of 20 s and more";
    }
}

// The baker's sounds are a function of their recipes and scores: two bakes, byte for byte.
TEST(BakedSoundsBake, TwoBakesGiveTheSameFiles) {
    if (!fs::exists(BONBON_TEST_BAKE)) GTEST_SKIP() << "no baker";
    testsupport::TempDir tmp{"bonbon-bake-"};
    for (const char* out : {"a", "b"}) {
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + BONBON_TEST_BAKE +
                                    "' --sounds-only --src '" + BONBON_TEST_ASSET_SOURCES + "' --out '" +
                                    (tmp.path() / out).string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path() / "a")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path twin = tmp.path() / "b" / fs::relative(entry.path(), tmp.path() / "a");
        EXPECT_TRUE(fileBytes(entry.path()) == fileBytes(twin)) << entry.path().filename() << " differs";
    }
    EXPECT_GT(files, 20);
}

}  // namespace
