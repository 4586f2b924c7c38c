#pragma once
// The host activity reached through JNI: the game's nine host calls become calls of static
// methods of the host class, each looked up by name and signature when it is made, so a
// host that lacks one (or gives it another signature, or throws) only loses that call.
// Callable from any thread: a thread the VM does not know is attached for the call only.
#include <jni.h>

namespace host {

class HostBridge;

class JniHost {
public:
    // Keeps a global reference of its own to `hostClass` (a local or global reference), so
    // no call ever looks the class up by name: FindClass on a thread started by native code
    // searches the system class loader and misses the app's classes.
    JniHost(JavaVM* vm, jclass hostClass);
    // Unregisters what install registered and drops the global reference.
    ~JniHost();
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Registers "WatchRewardVideo" "()Z" and the eight "()V" calls on `bridge`, which must
    // outlive this object; they call through it.
    void install(HostBridge& bridge);

    // A "()V" call; false when it was skipped: no JVM for this thread, no such static method
    // with this signature, the class failed to initialise, or the method threw.
    bool callVoid(const char* name) const;
    // A "()Z" call: the method's answer, false when it was skipped.
    bool callBoolean(const char* name) const;

    bool valid() const { return hostClass_ != nullptr; }

private:
    template <class Call>
    bool invoke(const char* name, const char* signature, Call&& call) const;

    JavaVM* vm_ = nullptr;
    jclass hostClass_ = nullptr;  // global reference
    HostBridge* installedOn_ = nullptr;
};

}  // namespace host
