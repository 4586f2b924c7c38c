// bonbon: flags, asset root and data dir, audio and host, then the run loop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/DataDirFiles.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Random.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/UserSettings.h"
#include "platform/host/HostBridge.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/WebHost.h"
#include "platform/web/WebMainLoop.h"
#include "platform/web/WebStorage.h"
#else
#include "platform/host/DesktopHost.h"
#endif
#include "app/StateDump.h"
#include "play/GameScene.h"
#include "screens/GameApplication.h"
#include "screens/GameSettings.h"
#include "screens/LevelTrial.h"
#include "screens/Loading.h"
#include "screens/MainPage.h"

#ifndef BONBON_VERSION
#define BONBON_VERSION "dev"
#endif

namespace fs = std::filesystem;

namespace {

bool isAssetRoot(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "res", ec);
}

// --assets, else the root beside the executable (a build tree), else the install tree
// (relative to the executable, then where it was installed), else the build's own root.
std::string findAssetRoot(const std::string& given) {
    // Made absolute: readers that look a resolved name up again would join a relative root
    // twice, and every atlas went missing with `--assets assets`.
    if (!given.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(given, ec);
        return !ec && isAssetRoot(absolute) ? absolute.lexically_normal().string() : std::string();
    }
    std::vector<fs::path> candidates;
    std::error_code ec;
    const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) {
        candidates.push_back(exeDir / "assets");
        candidates.push_back(exeDir / ".." / "share" / "bonbon" / "assets");
    }
#ifdef BONBON_INSTALL_ASSETS
    candidates.emplace_back(BONBON_INSTALL_ASSETS);
#endif
#ifdef BONBON_DEFAULT_ASSETS
    candidates.emplace_back(BONBON_DEFAULT_ASSETS);
#endif
    for (const fs::path& candidate : candidates)
        if (isAssetRoot(candidate)) return candidate.lexically_normal().string();
    return {};
}

#ifndef __EMSCRIPTEN__
// The privacy page lies beside the asset root: build/privacy.html in a build tree,
// share/bonbon/privacy.html when installed.
std::vector<fs::path> privacyPageCandidates(const std::string& assets) {
    std::vector<fs::path> candidates{fs::path(assets) / ".." / "privacy.html"};
#ifdef BONBON_INSTALL_ASSETS
    candidates.push_back(fs::path(BONBON_INSTALL_ASSETS) / ".." / "privacy.html");
#endif
    return candidates;
}
#endif

// Far longer than any recorded game (a line a frame for hours); /dev/zero stops here too.
constexpr size_t kMaxInputScript = 16u << 20;

// Board records hold references into the scene graph: they go before the engine does.
void shutDown() {
    engine::Director::getInstance().reset();
    GameScene::clearBoardStatics();
    engine::Audio::getInstance().shutdown();
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page asks for the game's state at any moment (a page without flags writes no dump).
extern "C" EMSCRIPTEN_KEEPALIVE const char* bonbon_state_dump() {
    static std::string text;
    const engine::Application* app = engine::Application::current();
    text = StateDump::build(app ? app->frame() : 0);
    return text.c_str();
}
#endif

int main(int argc, char** argv) {
    std::string error;
    const auto flags = engine::parseCommandLine(argc, argv, &error);
    if (!flags) {
        std::fprintf(stderr, "bonbon: %s\n", error.c_str());
        return 2;
    }
    if (flags->help) {
        std::fputs(engine::helpText().c_str(), stdout);
        return 0;
    }
    if (flags->version) {
        std::printf(
            "bonbon %s\nCode, art, sounds and levels: MIT licence. Fonts: Comic Neue, SIL Open Font License "
            "1.1.\n",
            BONBON_VERSION);
        return 0;
    }

    const std::optional<LevelTrial> trial =
        flags->levelFile.empty() ? std::nullopt : LevelTrial::open(flags->levelFile, flags->level, &error);
    if (!flags->levelFile.empty() && !trial) {
        std::fprintf(stderr, "bonbon: %s\n", error.c_str());
        return 2;
    }

    std::string dataDir = flags->dataDir;
    if (dataDir.empty()) dataDir = trial ? trial->dataDir() : engine::UserSettings::defaultDataDir();
    // A dump or a picture written over the progress record would replace it; an input
    // script read from it would echo it.
    for (const auto& [flag, path] : {std::pair<const char*, const std::string&>{"--dump", flags->dump},
                                     {"--screenshot", flags->screenshot},
                                     {"--input", flags->input}}) {
        if (const std::string own = engine::dataDirFileAt(path, dataDir); !own.empty()) {
            std::fprintf(stderr, "bonbon: %s %s: that is the game's own %s; choose another file\n", flag,
                         path.c_str(), own.c_str());
            return 2;
        }
    }

    engine::RunOptions options;
    options.video = flags->video();
    options.fast = flags->fast;
    options.frames = flags->frames;
    options.screenshot = flags->screenshot;
    options.density = flags->density;
#ifdef __EMSCRIPTEN__
    options.backButton = true;
#else
    options.backButton = flags->backButton;
#endif
    // Nobody sees the frames of a fast headless run, nor those of a fast offscreen one that
    // asks for a picture: only the last is drawn (for the picture and the dump's draw calls).
    options.drawLastFrameOnly =
        options.fast &&
        (options.video == engine::RunOptions::Video::Headless ||
         (options.video == engine::RunOptions::Video::Offscreen && !options.screenshot.empty()));
    if (flags->width > 0) {
        options.windowSize = engine::Size(float(flags->width), float(flags->height));
    } else {
        options.fitToScreen = options.video == engine::RunOptions::Video::Window;
    }
    if (!flags->input.empty()) {
        std::string why;
        const auto script = engine::readFileLimited(flags->input, kMaxInputScript, &why);
        if (!script) {
            std::fprintf(stderr, "bonbon: cannot read the input script %s: %s\n", flags->input.c_str(),
                         why.c_str());
            return 2;
        }
        engine::ScriptError scriptError;
        auto events = engine::parseInputScript(*script, &scriptError);
        if (!events) {
            std::fprintf(stderr, "bonbon: %s:%d: %s\n", flags->input.c_str(), scriptError.line,
                         scriptError.message.c_str());
            return 2;
        }
        options.input = std::move(*events);
    }

    const std::string assets = findAssetRoot(flags->assets);
    if (assets.empty()) {
        if (flags->assets.empty())
            std::fprintf(stderr, "bonbon: no asset root found; pass one with --assets DIR\n");
        else
            std::fprintf(stderr, "bonbon: %s is not an asset root (it has no res/ folder)\n",
                         flags->assets.c_str());
        return 1;
    }
    engine::FileUtils::getInstance().setAssetRoot(assets);
    options.icon = (fs::path(assets) / "res" / "loading_page_icon.png").string();

    const auto seed =
        flags->seed ? *flags->seed
                    : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    engine::Random::shared().seed(seed);
    auto& settings = engine::UserSettings::getInstance();
    settings.open(dataDir);
    options.programCache = (fs::path(dataDir) / engine::kProgramCacheName).string();
    // --mute starts this run with the sound switch off; it does not change the stored choice.
    GameSettings::restoreSound(flags->mute);
    GameSettings::applyToRun(options, flags->fullscreen, flags->windowed);

#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    // The page or the activity owns the screen.
    options.fullscreenSwitch = false;
#endif
#ifdef __EMSCRIPTEN__
    // A page gets every finger of a phone; the game is played with one.
    options.firstFingerOnly = true;
    web::persistSettingsOnFlush();
    host::WebHostConfig hostConfig;
    hostConfig.adsAvailable = !flags->noAds;
    host::installWebHost(host::HostBridge::shared(), hostConfig);
#else
    host::DesktopHostConfig hostConfig;
    hostConfig.adsAvailable = !flags->noAds;
    // Without a window nobody would see the page a URL opens.
    hostConfig.openUrls = options.video == engine::RunOptions::Video::Window;
    hostConfig.privacyUrl = host::firstFileUrl(privacyPageCandidates(assets));
    host::installDesktopHost(host::HostBridge::shared(), hostConfig);
#endif

    // The sound drivers answer slowly; the first frames need no sound. A start with the
    // sound off (--mute) opens no device.
    options.beforeLaunch = [] { SoundSettings::openSoundWhenWanted(); };

    auto dumpWritten = std::make_shared<bool>(true);
    if (!flags->dump.empty()) {
        options.onFinish = [dumpWritten, path = flags->dump] {
            const engine::Application* app = engine::Application::current();
            *dumpWritten = StateDump::write(path, app ? app->frame() : 0);
        };
    }

    // Pictures decode while the display and its GL context are made.
    if (options.video != engine::RunOptions::Video::Headless) Loading::prefetchPictures();

#ifdef __EMSCRIPTEN__
    // The browser runs the frames after main has returned: the game lives on the heap.
    auto game = std::make_unique<GameApplication>(trial ? trial->level() : flags->level,
                                                  trial ? trial->file() : std::string());
    auto app = std::make_unique<engine::Application>(*game, std::move(options));
    web::runMainLoop(std::move(game), std::move(app), [dumpWritten](int rc) {
        shutDown();
        return rc == 0 && !*dumpWritten ? 1 : rc;
    });
    return 0;
#else
    GameApplication game(trial ? trial->level() : flags->level, trial ? trial->file() : std::string());
    int rc = 0;
    {
        engine::Application app(game, std::move(options));
        rc = app.run();
    }
    shutDown();
    host::reapUrlOpeners(true);
    if (rc == 0 && !*dumpWritten) rc = 1;
    return rc;
#endif
}
