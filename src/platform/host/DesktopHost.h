#pragma once
// The desktop stand-in for the host activity: closeApp ends the main loop; rateMe, privacy
// and shareApp open configured URLs with the system's opener (xdg-open), started with an
// argument vector, never a shell; the ad calls log; WatchRewardVideo is true unless ads
// are off.
#include <string>

namespace host {

struct DesktopHostConfig {
    bool adsAvailable = true;
    std::string rateUrl = "https://bonbon.example/rate";
    std::string privacyUrl = "https://bonbon.example/privacy";
    std::string shareUrl = "https://bonbon.example/share";
    std::string opener = "xdg-open";
    // When false, URLs are only logged (tests, headless runs).
    bool openUrls = true;
};

class HostBridge;

void installDesktopHost(HostBridge& bridge, const DesktopHostConfig& config);

// Starts `program url` without a shell and without waiting; false when it cannot start or
// when the URL does not start with "https://" (or holds control characters).
bool openUrl(const std::string& program, const std::string& url);

// Reaps openers started by openUrl that have ended (all of them, waiting, when `wait`);
// returns how many are still running. openUrl calls it without waiting.
int reapUrlOpeners(bool wait = false);

} // namespace host
