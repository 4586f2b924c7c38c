#include "platform/web/WebHost.h"

#include <emscripten.h>

#include "platform/engine/Log.h"
#include "platform/host/HostBridge.h"

namespace host {

namespace {

void openInNewTab(const std::string& url) {
    ENGINE_LOG_INFO("host: opening %s", url.c_str());
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    // clang-format on
}

// The page's own address goes with the text, without its query: flags are for tests and
// replays, not for the friends a player shares the game with.
void share(const std::string& text) {
    ENGINE_LOG_INFO("host: sharing the page's address");
    // JavaScript: the C++ formatter would break its arrows and ===.
    // clang-format off
    EM_ASM(
        {
            const text = UTF8ToString($0);
            const url = window.location.origin + window.location.pathname;
            const copy = () => {
                if (navigator.clipboard) navigator.clipboard.writeText(text + ' ' + url).catch(() => {});
            };
            // A dismissed share sheet rejects too: only a missing or refused one falls back.
            if (navigator.share)
                navigator.share({title : 'Bonbon', text : text, url : url}).catch((e) => {
                    if (!e || e.name !== 'AbortError') copy();
                });
            else
                copy();
        },
        text.c_str());
    // clang-format on
}

}  // namespace

void installWebHost(HostBridge& bridge, const WebHostConfig& config) {
    bridge.registerVoid("closeApp",
                        [] { ENGINE_LOG_INFO("host: closeApp (a page stays open: back to the title)"); });
    bridge.registerVoid("rateMe", [] { ENGINE_LOG_INFO("host: rateMe (a browser has no software centre)"); });
    bridge.registerVoid("privacy", [url = config.privacyUrl] { openInNewTab(url); });
    bridge.registerVoid("shareApp", [text = config.shareText] { share(text); });
    bridge.registerBool("WatchRewardVideo", [ads = config.adsAvailable] { return ads; });
    // No video plays here: the out-of-moves offer gives its moves without claiming one.
    bridge.registerBool(HostBridge::kNoRewardVideo, [] { return true; });
    // No video plays in the browser, so it has ended as soon as it was asked for (and the
    // sound the game turned off for it comes back).
    bridge.registerVoid("showRewardVideo", [&bridge] {
        ENGINE_LOG_INFO("host: showRewardVideo (no ads in the browser)");
        bridge.report(HostBridge::kRewardVideoEnded);
    });
    bridge.registerVoid("loadRewardedVideoAd", [] { ENGINE_LOG_INFO("host: loadRewardedVideoAd"); });
    bridge.registerVoid("loadIntestial", [] { ENGINE_LOG_INFO("host: loadIntestial"); });
    bridge.registerVoid("showIntestial", [] { ENGINE_LOG_INFO("host: showIntestial"); });
}

}  // namespace host
