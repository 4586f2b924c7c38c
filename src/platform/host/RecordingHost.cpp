/*
 * Counts host calls by method name: the constructor registers a counting lambda on the bridge for
 * each name, and the destructor unregisters the same names. The bridge is held by reference, so it
 * must outlive this object.
 */
#include "platform/host/RecordingHost.h"

#include "platform/host/HostBridge.h"

namespace host {

namespace {
const char* const kVoidMethods[] = {"showRewardVideo", "loadRewardedVideoAd",
                                    "loadIntestial",   "showIntestial",
                                    "rateMe",          "privacy",
                                    "shareApp",        "closeApp"};
const char* const kVideoMethod = "WatchRewardVideo";
}  // namespace

RecordingHost::RecordingHost(HostBridge& bridge, bool videoAvailable)
    : bridge_(bridge), videoAvailable_(videoAvailable) {
    for (const char* name : kVoidMethods) {
        std::string n = name;
        bridge_.registerVoid(n, [this, n] { ++calls_[n]; });
    }
    // The flag is read through this at each call, so setVideoAvailable changes the answer of later
    // calls.
    bridge_.registerBool(kVideoMethod, [this] {
        ++calls_[kVideoMethod];
        return videoAvailable_;
    });
}

RecordingHost::~RecordingHost() {
    // The registered methods point at this object.
    for (const char* name : kVoidMethods) bridge_.unregister(name);
    bridge_.unregister(kVideoMethod);
}

int RecordingHost::calls(const std::string& name) const {
    // A lookup with find adds no entry; a name never called gives 0.
    auto it = calls_.find(name);
    return it == calls_.end() ? 0 : it->second;
}

}  // namespace host
