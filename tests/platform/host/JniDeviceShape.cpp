// The device's shape: Java starts first and loads this library, the VM runs JNI_OnLoad, and
// the game's start, called from Java, installs the host and makes its calls. Built into a
// library of its own with the host bridge, loaded by `java` running DeviceShape.
#include <jni.h>

#include <thread>

#include "platform/host/HostBridge.h"
#include "platform/host/JniHost.h"
#include "platform/host/JniOnLoad.h"

namespace {

// Bit i set: call i of the round reached its method (or, for the video, answered true).
jint callRound(host::HostBridge& bridge) {
    jint reached = 0;
    const char* const voidCalls[] = {
        "showRewardVideo", "loadRewardedVideoAd", "loadIntestial", "showIntestial", "rateMe", "privacy",
        "shareApp"};
    int bit = 0;
    for (const char* name : voidCalls) reached |= jint(bridge.callStaticVoidMethod(name)) << bit++;
    reached |= jint(bridge.callStaticBooleanMethod("WatchRewardVideo")) << bit++;
    return reached;
}

}  // namespace

// Returns the round made on this Java thread and, in the upper half, the round made on a
// thread started here, as the game's own threads would be.
extern "C" JNIEXPORT jint JNICALL Java_org_bonbon_test_DeviceShape_startGame(JNIEnv*, jclass) {
    host::HostBridge& bridge = host::HostBridge::shared();
    auto android = host::installAndroidHost(bridge);
    if (!android) return -1;
    jint here = callRound(bridge);
    jint there = 0;
    std::thread([&] { there = callRound(bridge); }).join();
    bridge.callStaticVoidMethod("closeApp");
    return here | (there << 16);
}
