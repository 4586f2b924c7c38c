#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/host/HostBridge.h"

extern char** environ;

namespace host {

namespace {

// Openers we started and have not reaped yet. They are reaped without blocking on later
// calls, so no zombie outlives the next URL.
std::vector<pid_t>& openers() {
    static std::vector<pid_t> pids;
    return pids;
}

bool acceptableUrl(const std::string& url) {
    bool known = false;
    for (std::string_view scheme : {"https://", "appstream://", "file:///"})
        if (url.rfind(scheme, 0) == 0 && url.size() > scheme.size()) known = true;
    if (!known) return false;
    // The unsigned type keeps UTF-8 bytes from 0x80 up from turning negative and being taken for
    // control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

void openConfigured(const char* what, const std::string& url, const DesktopHostConfig& config) {
    // Checked before openUrls, so a missing page is warned about even in runs that only log.
    if (url.empty()) {
        ENGINE_LOG_WARN("host: %s: no page to open", what);
        return;
    }
    if (!config.openUrls) {
        ENGINE_LOG_INFO("host: %s: %s (not opened)", what, url.c_str());
        return;
    }
    if (config.open)
        config.open(url);
    else
        openUrl(config.opener, url);
}

}  // namespace

int reapUrlOpeners(bool wait) {
    auto& pids = openers();
    // The header has no increment because erase already returns the next element.
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        pid_t r;
        // A signal can interrupt a blocking waitpid; that says nothing about the child, so the
        // wait is repeated.
        do {
            r = ::waitpid(*it, &status, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        // r < 0: someone else reaped it (ECHILD); forget it either way.
        if (r != 0)
            it = pids.erase(it);
        else
            ++it;
    }
    // Without `wait`, a result of 0 from waitpid keeps the pid listed as still running; with
    // `wait`, the list ends up empty and this is 0.
    return static_cast<int>(pids.size());
}

bool openUrl(const std::string& program, const std::string& url) {
    reapUrlOpeners(false);
    if (!acceptableUrl(url)) {
        ENGINE_LOG_WARN(
            "host: refusing to open \"%s\": only https://, appstream:// and file:/// addresses are opened",
            url.c_str());
        return false;
    }
    if (program.empty()) {
        ENGINE_LOG_WARN("host: no URL opener configured");
        return false;
    }

    // The opener gets clean signal state, whatever the game's window layer installed.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // An argument vector, never a shell: the URL reaches the opener as one argument.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        ENGINE_LOG_WARN("host: cannot start %s: %s", program.c_str(), std::strerror(rc));
        return false;
    }
    openers().push_back(pid);
    ENGINE_LOG_INFO("host: opening %s", url.c_str());
    return true;
}

std::string fileUrl(const std::filesystem::path& absolute) {
    const std::string path = absolute.string();
    if (path.empty() || path[0] != '/') return {};
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string firstFileUrl(const std::vector<std::filesystem::path>& candidates) {
    namespace fs = std::filesystem;
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        const fs::path real = fs::canonical(candidate, ec);
        if (ec) continue;
        const fs::path tree =
            fs::canonical(candidate.parent_path().empty() ? "." : candidate.parent_path(), ec);
        if (ec) continue;
        // The desktop's URL handler opens what it is given: a link to a script or to a page
        // outside the game's tree is passed over.
        const auto [treeEnd, realAt] = std::mismatch(tree.begin(), tree.end(), real.begin(), real.end());
        if (treeEnd != tree.end() || real.extension() != ".html") {
            ENGINE_LOG_WARN("host: %s is not an .html page inside %s; not opened", candidate.c_str(),
                            tree.c_str());
            continue;
        }
        return fileUrl(real);
    }
    return {};
}

bool copyToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        ENGINE_LOG_WARN("host: cannot copy to the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

void installDesktopHost(HostBridge& bridge, const DesktopHostConfig& config) {
    bridge.registerVoid("closeApp", [] { engine::Director::getInstance().end(); });
    bridge.registerVoid("rateMe", [config] { openConfigured("rateMe", config.rateUrl, config); });
    bridge.registerVoid("privacy", [config] { openConfigured("privacy", config.privacyUrl, config); });
    bridge.registerVoid("shareApp", [config, &bridge] {
        const bool copied =
            config.copyText ? config.copyText(config.shareText) : copyToClipboard(config.shareText);
        if (copied) bridge.report(HostBridge::kShareCopied);
    });
    bridge.registerBool("WatchRewardVideo", [ads = config.adsAvailable] { return ads; });
    // No video plays here: the out-of-moves offer gives its moves without claiming one.
    bridge.registerBool(HostBridge::kNoRewardVideo, [] { return true; });
    // No video plays on the desktop, so it has ended as soon as it was asked for.
    bridge.registerVoid("showRewardVideo", [&bridge] {
        ENGINE_LOG_INFO("host: showRewardVideo (no ads on the desktop)");
        bridge.report(HostBridge::kRewardVideoEnded);
    });
    bridge.registerVoid("loadRewardedVideoAd", [] { ENGINE_LOG_INFO("host: loadRewardedVideoAd"); });
    bridge.registerVoid("loadIntestial", [] { ENGINE_LOG_INFO("host: loadIntestial"); });
    bridge.registerVoid("showIntestial", [] { ENGINE_LOG_INFO("host: showIntestial"); });
}

}  // namespace host
