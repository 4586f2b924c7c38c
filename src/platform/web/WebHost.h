#pragma once
// The browser's stand-in for the host activity: privacy opens the privacy page shipped
// beside the game in a new tab; shareApp hands a short text and the page's own address to
// the browser's share sheet where there is one, else copies them to the clipboard; a browser
// has no software centre, so rateMe only logs; a page cannot close its tab, so closeApp
// leaves the player on the title screen; the ad calls log and WatchRewardVideo is true
// unless ads are off.
#include <string>

namespace host {

class HostBridge;

struct WebHostConfig {
    bool adsAvailable = true;
    std::string privacyUrl = "privacy.html";  // beside the page
    std::string shareText = "I'm playing Bonbon, a free match-3 puzzle game:";
};

void installWebHost(HostBridge& bridge, const WebHostConfig& config);

}  // namespace host
