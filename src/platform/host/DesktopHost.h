#pragma once
// The desktop stand-in for the host activity: closeApp ends the main loop; rateMe opens the
// game's page in the software centre, privacy the privacy page installed with the game (both
// through the system's opener, xdg-open, started with an argument vector, never a shell);
// shareApp copies a short text to the clipboard and reports kShareCopied; the ad calls log;
// WatchRewardVideo is true unless ads are off.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace host {

// The AppStream component id of the metainfo file the game installs.
inline constexpr const char* kComponentId = "io.github.bonbon.Bonbon";
inline constexpr const char* kShareText =
    "I'm playing Bonbon, a free match-3 puzzle game. Find it in your software centre: "
    "appstream://io.github.bonbon.Bonbon";

struct DesktopHostConfig {
    bool adsAvailable = true;
    std::string rateUrl = std::string("appstream://") + kComponentId;
    // The file:// URL of the installed privacy page; empty when none was found.
    std::string privacyUrl;
    std::string shareText = kShareText;
    std::string opener = "xdg-open";
    // When false, URLs are only logged (tests, headless runs).
    bool openUrls = true;
    // Opens a URL and says whether it did; openUrl(opener, url) when empty.
    std::function<bool(const std::string&)> open;
    // Puts text on the clipboard and says whether it did; SDL's clipboard when empty.
    std::function<bool(const std::string&)> copyText;
};

class HostBridge;

void installDesktopHost(HostBridge& bridge, const DesktopHostConfig& config);

// Starts `program url` without a shell and without waiting; false when it cannot start or
// when the URL is not one the game opens: https://, appstream:// or file:/// addresses
// without control characters.
bool openUrl(const std::string& program, const std::string& url);

// Reaps openers started by openUrl that have ended (all of them, waiting, when `wait`);
// returns how many are still running. openUrl calls it without waiting.
int reapUrlOpeners(bool wait = false);

// "file://" and the absolute path, each byte outside the unreserved set and '/' escaped;
// empty for a relative path.
std::string fileUrl(const std::filesystem::path& absolute);

// The file:// URL of the first candidate that is a regular ".html" file whose real path
// (links resolved) lies inside the candidate's own directory; empty when none is.
std::string firstFileUrl(const std::vector<std::filesystem::path>& candidates);

// Copies to SDL's clipboard; false (with a log line) when SDL cannot, e.g. without video.
bool copyToClipboard(const std::string& text);

}  // namespace host
