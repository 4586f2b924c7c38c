#include "platform/host/JniHost.h"

#include "platform/engine/Log.h"
#include "platform/host/HostBridge.h"

namespace host {

namespace {

const char* const kVoidCalls[] = {"showRewardVideo", "loadRewardedVideoAd",
                                  "loadIntestial",   "showIntestial",
                                  "rateMe",          "privacy",
                                  "shareApp",        "closeApp"};
const char* const kBooleanCall = "WatchRewardVideo";

// The calling thread's JNIEnv for as long as this lives. A thread the VM does not know is
// attached (as a daemon, so it never holds up the VM's shutdown) and detached again at the
// end; a thread that was attached before stays attached.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (!vm_) return;
        void* env = nullptr;
        jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (got == JNI_EDETACHED) {
            JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("bonbon host call"), nullptr};
#ifdef __ANDROID__
            // The NDK's jni.h takes a JNIEnv** here, OpenJDK's a void**.
            JNIEnv* attachedEnv = nullptr;
            got = vm_->AttachCurrentThreadAsDaemon(&attachedEnv, &args);
            env = attachedEnv;
#else
            got = vm_->AttachCurrentThreadAsDaemon(&env, &args);
#endif
            attached_ = got == JNI_OK;
        }
        if (got == JNI_OK) env_ = static_cast<JNIEnv*>(env);
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Clears a pending exception; true when there was one.
bool clearPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniHost::JniHost(JavaVM* vm, jclass hostClass) : vm_(vm) {
    ThreadEnv env(vm_);
    if (!env.get() || !hostClass) {
        ENGINE_LOG_WARN("host: no JVM or no host class; every host call will be skipped");
        return;
    }
    hostClass_ = static_cast<jclass>(env.get()->NewGlobalRef(hostClass));
    if (!hostClass_) clearPending(env.get());
}

JniHost::~JniHost() {
    if (installedOn_) {
        for (const char* name : kVoidCalls) installedOn_->unregister(name);
        installedOn_->unregister(kBooleanCall);
    }
    if (!hostClass_) return;
    ThreadEnv env(vm_);
    if (env.get()) env.get()->DeleteGlobalRef(hostClass_);
}

void JniHost::install(HostBridge& bridge) {
    for (const char* name : kVoidCalls) bridge.registerVoid(name, [this, name] { callVoid(name); });
    bridge.registerBool(kBooleanCall, [this] { return callBoolean(kBooleanCall); });
    installedOn_ = &bridge;
}

template <class Call>
bool JniHost::invoke(const char* name, const char* signature, Call&& call) const {
    ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (!env || !hostClass_) {
        ENGINE_LOG_DEBUG("host: no JVM for %s %s; call skipped", name, signature);
        return false;
    }
    // No JNI call is allowed with an exception pending; one left by other code on this
    // thread must not turn our call into undefined behaviour.
    if (clearPending(env)) ENGINE_LOG_WARN("host: an exception was pending before %s; cleared", name);
    // Whatever local references the call makes go with this frame.
    if (env->PushLocalFrame(8) != JNI_OK) {
        clearPending(env);
        ENGINE_LOG_WARN("host: no room for local references; %s skipped", name);
        return false;
    }
    bool called = false;
    // Looked up on every call: the host may lack the method, and a call by name is skipped
    // then rather than failing the game (NoSuchMethodError, or the class's initialiser threw).
    jmethodID method = env->GetStaticMethodID(hostClass_, name, signature);
    if (clearPending(env) || !method) {
        ENGINE_LOG_DEBUG("host: no static method %s %s; call skipped", name, signature);
    } else {
        call(env, method);
        if (clearPending(env))
            ENGINE_LOG_WARN("host: %s %s threw; call skipped", name, signature);
        else
            called = true;
    }
    env->PopLocalFrame(nullptr);
    return called;
}

bool JniHost::callVoid(const char* name) const {
    return invoke(name, "()V",
                  [this](JNIEnv* env, jmethodID m) { env->CallStaticVoidMethod(hostClass_, m); });
}

bool JniHost::callBoolean(const char* name) const {
    jboolean answer = JNI_FALSE;
    bool called = invoke(name, "()Z", [this, &answer](JNIEnv* env, jmethodID m) {
        answer = env->CallStaticBooleanMethod(hostClass_, m);
    });
    return called && answer == JNI_TRUE;
}

}  // namespace host
