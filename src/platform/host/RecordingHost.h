#pragma once
// A host fake for tests: registers every host method of the game and counts the calls.
#include <map>
#include <string>

namespace host {

class HostBridge;

class RecordingHost {
public:
    // Registers all methods on `bridge`; "WatchRewardVideo" answers `videoAvailable`.
    explicit RecordingHost(HostBridge& bridge, bool videoAvailable = true);
    ~RecordingHost();
    int calls(const std::string& name) const;
    void setVideoAvailable(bool on) { videoAvailable_ = on; }

private:
    HostBridge& bridge_;
    std::map<std::string, int> calls_;
    bool videoAvailable_;
};

}  // namespace host
