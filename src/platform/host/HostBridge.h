#pragma once
// The bridge to the host activity: static host methods registered by name and signature.
// Every call looks its method up anew and is skipped when the lookup fails; a "()Z" call
// then counts as false.
#include <functional>
#include <map>
#include <string>

namespace host {

class HostBridge {
public:
    static HostBridge& shared();

    void registerVoid(const std::string& name, std::function<void()> fn);  // "()V"
    void registerBool(const std::string& name, std::function<bool()> fn);  // "()Z"
    void unregister(const std::string& name);
    void clear();
    bool has(const std::string& name, const std::string& signature) const;

    // Returns whether the method was found and called.
    bool callStaticVoidMethod(const std::string& name);
    // The method's answer, or false when it cannot be reached.
    bool callStaticBooleanMethod(const std::string& name);

    // "()Z", true where the host plays no rewarded video (the desktop, a browser): an Android
    // host, which plays one, has no such method, so the call answers false there.
    static constexpr const char* kNoRewardVideo = "hasNoRewardVideo";

    // Reports from the host back into the game: the game leaves one listener a report
    // name, the host's report runs it once. False when nobody was waiting.
    static constexpr const char* kRewardVideoEnded = "rewardVideoEnded";
    // The share text is on the clipboard.
    static constexpr const char* kShareCopied = "shareCopied";
    void onReport(const std::string& name, std::function<void()> fn);
    bool report(const std::string& name);

private:
    struct Method {
        std::string signature;
        std::function<void()> voidFn;
        std::function<bool()> boolFn;
    };
    std::map<std::string, Method> methods_;
    std::map<std::string, std::function<void()>> reports_;
};

}  // namespace host
