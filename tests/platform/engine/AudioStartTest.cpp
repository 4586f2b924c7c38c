// A start opens the sound device on a worker thread while the loading screen's pictures
// decode on others. What can go wrong there happens once per process (SDL works out the
// processor's features once), so the test runs this test binary many times over, each run
// one start that must end with every sound loaded.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/internal/RenderBackend.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "BONBON_AUDIO_START_CHILD";

// Names under the asset root of the files in `folder` ending in one of `endings`.
std::vector<std::string> filesIn(const std::string& folder, const std::vector<std::string>& endings) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(BONBON_TEST_ASSETS) / folder)) {
        const std::string ext = entry.path().extension().string();
        if (std::find(endings.begin(), endings.end(), ext) != endings.end())
            names.push_back(folder + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Not null, so pictures are decoded as in a run with a window; draws nothing.
class PixelRenderer : public engine::RenderBackend {
public:
    uint32_t createTexture(int, int, const uint8_t*) override { return ++next_; }
    void destroyTexture(uint32_t) override {}
    void render(const engine::RenderQueue&, const engine::AffineTransform&,
                const engine::FrameTarget&) override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    uint32_t next_ = 0;
};

TEST(AudioStart, OneStartLoadsEverySound) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "one start of EveryStartLoadsEverySound";
    engine::FileUtils::getInstance().setAssetRoot(BONBON_TEST_ASSETS);
    engine::Director::getInstance().setRenderer(std::make_unique<PixelRenderer>());
    std::vector<std::string> effects = filesIn("res/sound", {".ogg", ".mp3", ".wav"});
    const std::string music = "res/sound/gameplay.ogg";
    for (const std::string& piece :
         {music, std::string("res/sound/level.ogg"), std::string("res/sound/panel.ogg")})
        effects.erase(std::remove(effects.begin(), effects.end(), piece), effects.end());
    ASSERT_GE(effects.size(), 10u);

    // As the game starts: the device and the effects on one worker while the loading
    // screen makes its first surfaces (its labels' text) on this thread, then pictures
    // decoding on the others.
    auto& audio = engine::Audio::getInstance();
    audio.initInBackground(effects);
    for (int i = 0; i < 200; ++i)
        SDL_FreeSurface(SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_RGBA32));
    engine::TextureCache::getInstance().preloadImages(filesIn("res/bgs/portrait", {".jpg", ".png"}));

    ASSERT_FALSE(audio.isSilent());
    for (const std::string& effect : effects) EXPECT_TRUE(audio.isLoaded(effect)) << effect;
    audio.playBackgroundMusic(music, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << music;
    audio.shutdown();
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setRenderer(nullptr);
}

// Each run of the child above, `jobs` at a time; the runs that failed.
int failedStarts(int starts, int jobs) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    int failed = 0, running = 0, started = 0;
    while (started < starts || running > 0) {
        if (started < starts && running < jobs) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::setenv(kChildVariable, "1", 1);
                ::setenv("SDL_AUDIODRIVER", "dummy", 1);
                if (!::freopen("/dev/null", "w", stdout)) ::_exit(127);
                ::execl(self.c_str(), self.c_str(), "--gtest_filter=AudioStart.OneStartLoadsEverySound",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (child < 0) return starts;
            ++started;
            ++running;
            continue;
        }
        int status = 0;
        if (::wait(&status) < 0) break;
        --running;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    return failed;
}

TEST(AudioStart, EveryStartLoadsEverySound) {
    if (std::getenv(kChildVariable)) GTEST_SKIP();
    if (!fs::exists(fs::path(BONBON_TEST_ASSETS) / "res/sound")) GTEST_SKIP() << "no baked assets";
    // Where SDL could half-work out the processor, one start in a few hundred lost every
    // sound: 240 starts found it each time.
    EXPECT_EQ(failedStarts(240, 6), 0) << "of 240 starts";
}

}  // namespace
