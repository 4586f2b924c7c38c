#pragma once
// The browser's stand-in for the host activity: rateMe and privacy open their pages in a new
// tab (the privacy page ships beside the game), shareApp hands the share address to the
// browser's share sheet where there is one, else copies it to the clipboard; a page cannot
// close its tab, so closeApp leaves the player on the title screen; the ad calls log and
// WatchRewardVideo is true unless ads are off.
#include <string>

namespace host {

class HostBridge;

struct WebHostConfig {
    bool adsAvailable = true;
    std::string rateUrl = "https://bonbon.example/rate";
    std::string privacyUrl = "privacy.html";  // beside the page
    std::string shareUrl = "https://bonbon.example/share";
};

void installWebHost(HostBridge& bridge, const WebHostConfig& config);

} // namespace host
