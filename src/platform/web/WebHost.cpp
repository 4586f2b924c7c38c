#include "platform/web/WebHost.h"

#include <emscripten.h>

#include "platform/engine/Log.h"
#include "platform/host/HostBridge.h"

namespace host {

namespace {

void openInNewTab(const std::string& url) {
    ENGINE_LOG_INFO("host: opening %s", url.c_str());
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
}

void share(const std::string& url) {
    ENGINE_LOG_INFO("host: sharing %s", url.c_str());
    EM_ASM(
        {
            const url = UTF8ToString($0);
            const copy = () => {
                if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
            };
            // A dismissed share sheet rejects too: only a missing or refused one falls back.
            if (navigator.share)
                navigator.share({title : 'Bonbon', url : url}).catch((e) => {
                    if (!e || e.name !== 'AbortError') copy();
                });
            else
                copy();
        },
        url.c_str());
}

} // namespace

void installWebHost(HostBridge& bridge, const WebHostConfig& config) {
    bridge.registerVoid("closeApp", [] { ENGINE_LOG_INFO("host: closeApp (a page stays open: back to the title)"); });
    bridge.registerVoid("rateMe", [url = config.rateUrl] { openInNewTab(url); });
    bridge.registerVoid("privacy", [url = config.privacyUrl] { openInNewTab(url); });
    bridge.registerVoid("shareApp", [url = config.shareUrl] { share(url); });
    bridge.registerBool("WatchRewardVideo", [ads = config.adsAvailable] { return ads; });
    bridge.registerVoid("showRewardVideo", [] { ENGINE_LOG_INFO("host: showRewardVideo (no ads in the browser)"); });
    bridge.registerVoid("loadRewardedVideoAd", [] { ENGINE_LOG_INFO("host: loadRewardedVideoAd"); });
    bridge.registerVoid("loadIntestial", [] { ENGINE_LOG_INFO("host: loadIntestial"); });
    bridge.registerVoid("showIntestial", [] { ENGINE_LOG_INFO("host: showIntestial"); });
}

} // namespace host
