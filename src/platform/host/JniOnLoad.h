#pragma once
// The device's start-up of the host bridge. Java starts first: the host activity loads the
// game's library and the VM calls JNI_OnLoad, which keeps the JavaVM* and a global reference
// to the host class. The class is looked up there, on the thread that runs System.loadLibrary,
// whose class loader knows the app's classes; the game's own thread never looks it up.
#include <jni.h>

#include <memory>

namespace host {

class HostBridge;
class JniHost;

inline constexpr const char* kHostClassName = "org/bonbon/game/AppActivity";

struct LoadedVm {
    JavaVM* vm = nullptr;
    jclass hostClass = nullptr;  // global reference; null when the class was not found
};

// What JNI_OnLoad kept; empty before it ran.
const LoadedVm& loadedVm();

// What JNI_OnLoad does, with the class name open (tests load other host classes). Replaces
// what was kept before. Returns the JNI version the library needs.
jint keepLoadedVm(JavaVM* vm, const char* hostClassName);

// The Android start-up, called on the game's thread before the first frame: the back key is
// trapped for the game (it arrives as SDLK_AC_BACK instead of finishing the activity) and the
// JNI host is installed on `bridge` from what JNI_OnLoad kept. Null when nothing was kept.
std::unique_ptr<JniHost> installAndroidHost(HostBridge& bridge);

}  // namespace host

// Defined in the same object as installAndroidHost, so linking the game's library with a
// call of that also links this.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
