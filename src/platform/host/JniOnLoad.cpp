/*
 * Carries the JavaVM and the host class from library load to start-up through one function-local
 * static. JNI_OnLoad fills it by way of keepLoadedVm, and installAndroidHost later builds a
 * JniHost from it. A missing class does not fail the load; start-up then returns null.
 */
#include "platform/host/JniOnLoad.h"

#include <SDL_hints.h>

#include "platform/engine/Log.h"
#include "platform/host/JniHost.h"

namespace host {

namespace {

// The one hand-over from the VM to the game; written at load time, read at start-up.
LoadedVm& kept() {
    static LoadedVm loaded;
    return loaded;
}

}  // namespace

const LoadedVm& loadedVm() { return kept(); }

jint keepLoadedVm(JavaVM* vm, const char* hostClassName) {
    LoadedVm& loaded = kept();
    void* envPtr = nullptr;
    if (!vm || vm->GetEnv(&envPtr, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    auto* env = static_cast<JNIEnv*>(envPtr);
    // A repeated call frees the earlier global reference first, because the assignment below
    // overwrites the pointer to it.
    if (loaded.hostClass) env->DeleteGlobalRef(loaded.hostClass);
    loaded = LoadedVm{vm, nullptr};

    jclass local = env->FindClass(hostClassName);
    if (env->ExceptionCheck() || !local) {
        // The game still runs; every host call is skipped.
        env->ExceptionClear();
        ENGINE_LOG_WARN("host: no host class %s; host calls will be skipped", hostClassName);
        return JNI_VERSION_1_6;
    }
    loaded.hostClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    // On failure the class stays null, and an exception left pending would surface in Java from
    // System.loadLibrary.
    if (!loaded.hostClass) env->ExceptionClear();
    return JNI_VERSION_1_6;
}

std::unique_ptr<JniHost> installAndroidHost(HostBridge& bridge) {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const LoadedVm& loaded = kept();
    if (!loaded.vm || !loaded.hostClass) {
        ENGINE_LOG_WARN("host: the host activity was not handed over; host calls will be skipped");
        return nullptr;
    }
    auto jni = std::make_unique<JniHost>(loaded.vm, loaded.hostClass);
    jni->install(bridge);
    return jni;
}

}  // namespace host

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return host::keepLoadedVm(vm, host::kHostClassName);
}
