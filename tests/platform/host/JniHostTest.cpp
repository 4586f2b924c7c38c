// The JNI host bridge against a real JVM. One JVM serves the whole process (a second cannot
// be created), with -Xcheck:jni; its warnings only go to stdout, so every case captures
// stdout and fails on them. The Java side: the game's host activity and the test's stand-ins
// of Android's and SDL's classes, compiled together, so names and signatures are checked on
// both sides.
#include <SDL_hints.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/HostBridge.h"
#include "platform/host/JniHost.h"
#include "platform/host/JniOnLoad.h"

using host::HostBridge;
using host::JniHost;

namespace {

JavaVM* g_vm = nullptr;   // the process's one JVM, made by main
JNIEnv* g_env = nullptr;  // the main thread's

// A JNIEnv is valid only on the thread it belongs to, so the helpers built on this must run on the
// main thread. The thread cases ask g_vm for their own environment instead.
JNIEnv* env() { return g_env; }

// Checked JNI's complaints: a call made with an exception pending or unchecked, and more
// local references alive than were asked for.
bool hasJniWarning(const std::string& out) {
    // The search depends on the JVM's exact wording; the last two JNI cases provoke one warning of
    // each kind to prove that the wording still matches.
    return out.find("WARNING in native method") != std::string::npos ||
           out.find("WARNING: JNI local refs") != std::string::npos;
}

// Everything written to fd 1 while it lives, by the JVM or by us.
class StdoutCapture {
public:
    // The JVM writes past this program's stdio buffer, so the descriptor itself is redirected.
    // Flushing first sends text already buffered to the real stdout and not into the file.
    StdoutCapture() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = ::dup(1);
        // If the file or the saved descriptor could not be made, fd 1 is left as it is and the
        // captured text stays empty.
        if (file_ && saved_ >= 0) ::dup2(::fileno(file_), 1);
    }
    ~StdoutCapture() { stop(); }
    // The first call puts stdout back and reads the file; later calls return the same text, with
    // saved_ at -1 marking that the work is done. This lets a case, TearDown and the destructor
    // each call it.
    std::string stop() {
        if (saved_ < 0) return text_;
        // The flush must come before the descriptor is restored, or text still in the buffer would
        // go to the real stdout and be missing from the capture.
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
        if (file_) {
            // The duplicated descriptor shares its position with the file, which stands at the end
            // after the writing.
            std::rewind(file_);
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text_.append(buf, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return text_;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};

// --- small JNI helpers for the test's own calls (main thread) ------------------------------

jclass findClass(const char* name) {
    // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed then. It
    // is cleared here and the caller sees null.
    jclass c = env()->FindClass(name);
    if (!c) env()->ExceptionClear();
    return c;
}

// A local reference that goes with its scope.
template <class T>
class Local {
public:
    // Takes ownership of a reference, which may be null, and deletes it on leaving the scope. Like
    // env(), it belongs on the main thread.
    explicit Local(T ref) : ref_(ref) {}
    ~Local() {
        if (ref_) env()->DeleteLocalRef(ref_);
    }
    // A copy would delete the same reference a second time.
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    T get() const { return ref_; }

private:
    T ref_;
};

// Declared early because uninitialisedClass uses it before its definition.
jmethodID staticMethod(jclass c, const char* name, const char* sig);

// A class loaded but not initialised (FindClass would run its initialiser).
jclass uninitialisedClass(const char* dottedName) {
    Local<jclass> classClass(findClass("java/lang/Class"));
    Local<jclass> loaderClass(findClass("java/lang/ClassLoader"));
    Local<jobject> loader(env()->CallStaticObjectMethod(
        loaderClass.get(),
        staticMethod(loaderClass.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;")));
    if (env()->ExceptionCheck()) return env()->ExceptionClear(), nullptr;
    Local<jstring> name(env()->NewStringUTF(dottedName));
    jobject c = env()->CallStaticObjectMethod(
        classClass.get(),
        staticMethod(classClass.get(), "forName",
                     "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;"),
        name.get(), JNI_FALSE, loader.get());
    if (env()->ExceptionCheck()) return env()->ExceptionClear(), nullptr;
    return static_cast<jclass>(c);
}

// Null means that the class has no static method with exactly this name and signature; the error
// raised by the lookup is cleared.
jmethodID staticMethod(jclass c, const char* name, const char* sig) {
    jmethodID m = env()->GetStaticMethodID(c, name, sig);
    if (!m) env()->ExceptionClear();
    return m;
}

int calls(const std::string& name) {
    Local<jclass> c(findClass("org/bonbon/test/Calls"));
    Local<jstring> s(env()->NewStringUTF(name.c_str()));
    jint n =
        env()->CallStaticIntMethod(c.get(), staticMethod(c.get(), "count", "(Ljava/lang/String;)I"), s.get());
    return env()->ExceptionCheck() ? (env()->ExceptionClear(), -1) : n;
}

// Gives the name of the Java thread recorded for a call, or an empty string if there is none or
// the query threw.
std::string threadOf(const std::string& name) {
    Local<jclass> c(findClass("org/bonbon/test/Calls"));
    Local<jstring> s(env()->NewStringUTF(name.c_str()));
    Local<jstring> t(static_cast<jstring>(env()->CallStaticObjectMethod(
        c.get(), staticMethod(c.get(), "threadOf", "(Ljava/lang/String;)Ljava/lang/String;"), s.get())));
    if (env()->ExceptionCheck() || !t.get()) return env()->ExceptionClear(), "";
    const char* chars = env()->GetStringUTFChars(t.get(), nullptr);
    std::string out = chars ? chars : "";
    // The characters belong to the JVM and must be handed back, so they are copied into out first.
    if (chars) env()->ReleaseStringUTFChars(t.get(), chars);
    return out;
}

// The counts are kept on the Java side and outlive a case; without the reset, the exact numbers
// expected below would include earlier calls.
void resetCalls() {
    Local<jclass> c(findClass("org/bonbon/test/Calls"));
    env()->CallStaticVoidMethod(c.get(), staticMethod(c.get(), "reset", "()V"));
    EXPECT_FALSE(env()->ExceptionCheck());
}

// Harness: the host activity created with recording services.
void harness(const char* name, const char* sig, bool arg = false) {
    Local<jclass> c(findClass("org/bonbon/test/Harness"));
    jmethodID m = staticMethod(c.get(), name, sig);
    ASSERT_NE(m, nullptr) << name;
    if (std::string(sig) == "(Z)V")
        env()->CallStaticVoidMethod(c.get(), m, jboolean(arg));
    else
        env()->CallStaticVoidMethod(c.get(), m);
    ASSERT_FALSE(env()->ExceptionCheck()) << name;
}

// False can also mean that the method is missing or threw, so an expected true is the stronger
// check.
bool harnessAsks(const char* name) {
    Local<jclass> c(findClass("org/bonbon/test/Harness"));
    jmethodID m = staticMethod(c.get(), name, "()Z");
    if (!m) return false;
    const bool answer = env()->CallStaticBooleanMethod(c.get(), m) == JNI_TRUE;
    return !env()->ExceptionCheck() && answer;
}

const char* const kGameCalls[] = {"WatchRewardVideo", "showRewardVideo", "loadRewardedVideoAd",
                                  "loadIntestial",    "showIntestial",   "rateMe",
                                  "privacy",          "shareApp",        "closeApp"};

// Decides both the signature, "()Z" or "()V", and which of the two call functions a loop uses.
bool isBooleanCall(const std::string& name) { return name == "WatchRewardVideo"; }

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        bridge().clear();
        resetCalls();
        capture_ = std::make_unique<StdoutCapture>();
    }
    void TearDown() override {
        bridge().clear();
        std::string out = capture_->stop();
        if (!warningExpected_) {
            std::fputs(out.c_str(), stdout);
            EXPECT_FALSE(hasJniWarning(out)) << out;
        }
        EXPECT_FALSE(env()->ExceptionCheck());
        env()->ExceptionClear();
    }
    // For the cases that prove the net works: what checked JNI printed so far.
    std::string takeOutput() {
        warningExpected_ = true;
        return capture_->stop();
    }
    static HostBridge& bridge() { return HostBridge::shared(); }
    static Local<jclass> hostClass(const char* name = host::kHostClassName) {
        return Local<jclass>(findClass(name));
    }

    // Held by pointer so that capturing starts in SetUp and not when the fixture is constructed.
    std::unique_ptr<StdoutCapture> capture_;
    bool warningExpected_ = false;
};

// --- the host activity ------------------------------------------------------------------

TEST_F(JniHostTest, EveryCallByNameAndSignatureReachesTheHostActivity) {
    harness("start", "(Z)V", true);
    auto cls = hostClass();
    ASSERT_NE(cls.get(), nullptr);
    JniHost jni(g_vm, cls.get());
    jni.install(bridge());
    for (const char* name : kGameCalls)
        EXPECT_TRUE(bridge().has(name, isBooleanCall(name) ? "()Z" : "()V")) << name;

    // Each call and the service it starts, with the running activity.
    const std::pair<const char*, const char*> voidCalls[] = {{"showRewardVideo", "showRewardedVideo"},
                                                             {"loadRewardedVideoAd", "loadRewardedVideo"},
                                                             {"loadIntestial", "loadInterstitial"},
                                                             {"showIntestial", "showInterstitial"},
                                                             {"rateMe", "openStorePage"},
                                                             {"privacy", "openPrivacyPage"},
                                                             {"shareApp", "shareApp"}};
    for (auto [call, service] : voidCalls) {
        EXPECT_TRUE(jni.callVoid(call)) << call;
        EXPECT_TRUE(bridge().callStaticVoidMethod(call)) << call;
        EXPECT_EQ(calls(service), 2) << call;
        EXPECT_EQ(calls(std::string(service) + " (another activity)"), 0) << call;
    }

    EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
    harness("setVideoReady", "(Z)V", true);
    EXPECT_TRUE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
    EXPECT_EQ(calls("rewardedVideoReady"), 2);

    EXPECT_FALSE(harnessAsks("finishing"));
    EXPECT_TRUE(bridge().callStaticVoidMethod("closeApp"));
    EXPECT_TRUE(harnessAsks("finishing"));
    harness("stop", "()V");
}

TEST_F(JniHostTest, WithoutServicesOrActivityTheCallsDoNothingAndNoVideoIsOffered) {
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    harness("start", "(Z)V", false);
    for (const char* name : kGameCalls) {
        if (isBooleanCall(name)) {
            EXPECT_FALSE(jni.callBoolean(name));
        } else if (std::string(name) != "closeApp") {
            // True means that the Java method was found and returned without an exception, not
            // that a service did something. closeApp is left out of the loop because it finishes
            // the activity; it follows below.
            EXPECT_TRUE(jni.callVoid(name)) << name;
        }
    }
    // The video answer was false without any service being asked.
    EXPECT_EQ(calls("rewardedVideoReady"), 0);
    EXPECT_TRUE(jni.callVoid("closeApp"));
    EXPECT_TRUE(harnessAsks("finishing"));

    // After onDestroy: no activity to finish, still no failure.
    harness("stop", "()V");
    EXPECT_TRUE(jni.callVoid("closeApp"));
    EXPECT_TRUE(jni.callVoid("rateMe"));
    EXPECT_FALSE(jni.callBoolean("WatchRewardVideo"));
}

TEST_F(JniHostTest, TheActivityLeavesPauseResumeToSdlAndTheBackKeyToTheGameAndPassesItsDirs) {
    harness("start", "(Z)V", true);
    EXPECT_TRUE(harnessAsks("lifecycleReachesSdl"));
    EXPECT_TRUE(harnessAsks("librariesLoadSdlFirstAndTheGameLast"));
    EXPECT_TRUE(harnessAsks("backKeyLeavesTheActivityRunning"));
    // The game's own flags: progress in the files dir, the asset root copied next to it.
    Local<jclass> c(findClass("org/bonbon/test/Harness"));
    Local<jstring> args(static_cast<jstring>(env()->CallStaticObjectMethod(
        c.get(), staticMethod(c.get(), "mainArguments", "()Ljava/lang/String;"))));
    ASSERT_FALSE(env()->ExceptionCheck());
    const char* chars = env()->GetStringUTFChars(args.get(), nullptr);
    EXPECT_STREQ(
        chars,
        "--data-dir /data/user/0/org.bonbon.game/files --assets /data/user/0/org.bonbon.game/files/assets");
    env()->ReleaseStringUTFChars(args.get(), chars);
    harness("stop", "()V");
}

// --- hosts that lack a call, give it another signature, throw, or cannot initialise -------

struct BrokenHostCase {
    const char* className;
    std::vector<std::string> skipped;  // never reach Java
    std::vector<std::string> threw;    // reach Java, then throw
};

TEST_F(JniHostTest, ABrokenCallIsSkippedWithNothingPendingAndTheOthersStillReachJava) {
    const BrokenHostCase cases[] = {
        {"org/bonbon/test/MissingMethodHost", {"shareApp"}, {}},
        {"org/bonbon/test/WrongSignatureHost", {"WatchRewardVideo", "showRewardVideo", "rateMe"}, {}},
        {"org/bonbon/test/ThrowingHost", {}, {"WatchRewardVideo", "showIntestial"}},
        {"org/bonbon/test/BrokenInitHost",
         {"WatchRewardVideo", "showRewardVideo", "loadRewardedVideoAd", "loadIntestial", "showIntestial",
          "rateMe", "privacy", "shareApp", "closeApp"},
         {}},
    };
    auto in = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        std::string dotted = c.className;
        // Class.forName wants dots: org/bonbon/test/ThrowingHost becomes
        // org.bonbon.test.ThrowingHost.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        Local<jclass> cls(uninitialisedClass(dotted.c_str()));
        ASSERT_NE(cls.get(), nullptr);
        // Made anew in each pass and destroyed at its end, which takes its calls off the bridge
        // before the next host is installed.
        JniHost jni(g_vm, cls.get());
        jni.install(bridge());
        // The part after the last slash, such as ThrowingHost, begins the names under which these
        // hosts record their calls, for example ThrowingHost.rateMe.
        const std::string simple = std::string(c.className).substr(std::string(c.className).rfind('/') + 1);
        // Twice: a skipped call is looked up again, and stays skipped.
        for (int round = 1; round <= 2; ++round) {
            for (const char* name : kGameCalls) {
                SCOPED_TRACE(name);
                // True only for calls that complete. A call that throws does get into Java but is
                // still expected to return false.
                const bool reaches = !in(c.skipped, name) && !in(c.threw, name);
                if (isBooleanCall(name)) {
                    EXPECT_EQ(jni.callBoolean(name), reaches);
                    EXPECT_EQ(bridge().callStaticBooleanMethod(name), reaches);
                } else {
                    EXPECT_EQ(jni.callVoid(name), reaches);
                    EXPECT_TRUE(bridge().callStaticVoidMethod(name));  // registered; skipped inside
                }
                EXPECT_FALSE(env()->ExceptionCheck());
                // Each round makes one direct call and one through the bridge, so the count is 2
                // after the first round and 4 after the second. Calls that throw are counted too;
                // skipped ones stay at 0.
                EXPECT_EQ(calls(simple + "." + name), in(c.skipped, name) ? 0 : 2 * round);
            }
        }
    }
}

TEST_F(JniHostTest, NoVmOrNoClassSkipsEveryCall) {
    JniHost noVm(nullptr, nullptr);
    EXPECT_FALSE(noVm.valid());
    EXPECT_FALSE(noVm.callVoid("rateMe"));
    EXPECT_FALSE(noVm.callBoolean("WatchRewardVideo"));
    // A VM without a class can still be installed; its calls are then skipped one by one and the
    // video query answers false.
    JniHost noClass(g_vm, nullptr);
    noClass.install(bridge());
    EXPECT_FALSE(noClass.callVoid("closeApp"));
    EXPECT_FALSE(bridge().callStaticBooleanMethod("WatchRewardVideo"));
}

TEST_F(JniHostTest, AnExceptionLeftPendingByOtherCodeIsClearedBeforeTheCall) {
    harness("start", "(Z)V", true);
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    Local<jclass> error(findClass("java/lang/IllegalStateException"));
    // Leaves an exception pending on this thread on purpose. If JniHost went on without clearing
    // it, checked JNI would print a warning and TearDown would fail the case.
    ASSERT_EQ(env()->ThrowNew(error.get(), "left over"), 0);
    EXPECT_TRUE(jni.callVoid("rateMe"));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(calls("openStorePage"), 1);
    harness("stop", "()V");
}

TEST_F(JniHostTest, TheHostUnregistersItsCallsWhenItGoes) {
    {
        auto cls = hostClass();
        JniHost jni(g_vm, cls.get());
        jni.install(bridge());
        EXPECT_TRUE(bridge().has("closeApp", "()V"));
    }
    for (const char* name : kGameCalls)
        EXPECT_FALSE(bridge().has(name, isBooleanCall(name) ? "()Z" : "()V")) << name;
    EXPECT_FALSE(bridge().callStaticVoidMethod("rateMe"));
}

// --- threads ------------------------------------------------------------------------------

TEST_F(JniHostTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallOnly) {
    harness("start", "(Z)V", true);
    harness("setVideoReady", "(Z)V", true);
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    jni.install(bridge());
    bool voidCalled = false, answer = false, detachedBefore = false, detachedAfter = false;
    std::thread([&] {
        void* e = nullptr;
        // GetEnv does not attach the thread; it only reports its state. Asking before and after
        // shows that any attachment lasted no longer than the calls.
        detachedBefore = g_vm->GetEnv(&e, JNI_VERSION_1_6) == JNI_EDETACHED;
        voidCalled = bridge().callStaticVoidMethod("rateMe") && jni.callVoid("privacy");
        answer = bridge().callStaticBooleanMethod("WatchRewardVideo");
        detachedAfter = g_vm->GetEnv(&e, JNI_VERSION_1_6) == JNI_EDETACHED;
    }).join();
    // The thread only stores its results, and they are checked after join, when reading them no
    // longer races with the writing.
    EXPECT_TRUE(detachedBefore);
    EXPECT_TRUE(voidCalled);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(detachedAfter);
    EXPECT_EQ(calls("openStorePage"), 1);
    EXPECT_EQ(calls("openPrivacyPage"), 1);
    // This is the name the thread carries in Java while JniHost has it attached.
    EXPECT_EQ(threadOf("openStorePage"), "bonbon host call");
    harness("stop", "()V");
}

TEST_F(JniHostTest, AThreadAttachedBeforeStaysAttached) {
    harness("start", "(Z)V", true);
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    bool called = false, stillAttached = false;
    std::thread([&] {
        void* e = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("game thread"), nullptr};
        // On failure both flags stay false, so the checks after join report it.
        if (g_vm->AttachCurrentThread(&e, &args) != JNI_OK) return;
        called = jni.callVoid("shareApp");
        // JniHost may detach only a thread it attached itself. Detaching this one would take away
        // an environment that its owner still uses.
        stillAttached = g_vm->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK;
        // A thread that attached itself has to detach before it ends.
        g_vm->DetachCurrentThread();
    }).join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(stillAttached);
    EXPECT_EQ(threadOf("shareApp"), "game thread");
    harness("stop", "()V");
}

TEST_F(JniHostTest, ThreadsMayCallAtOnce) {
    harness("start", "(Z)V", true);
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    jni.install(bridge());
    std::atomic<int> reached{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                reached += bridge().callStaticVoidMethod("loadIntestial") && jni.callVoid("loadIntestial");
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(reached.load(), 1000);
    EXPECT_EQ(calls("loadInterstitial"), 2000);
    harness("stop", "()V");
}

// --- local references ---------------------------------------------------------------------

TEST_F(JniHostTest, TenThousandCallsLeaveTheLocalReferenceCountFlat) {
    harness("start", "(Z)V", true);
    auto cls = hostClass();
    JniHost jni(g_vm, cls.get());
    jni.install(bridge());
    // A frame of 16: checked JNI reports as soon as more than that are alive in it.
    ASSERT_EQ(env()->PushLocalFrame(16), JNI_OK);
    int reached = 0;
    // Each pass adds 3: the void call is found, the video query answers false because no video was
    // made ready, and the unknown call is refused. That makes 30000 in all. The unknown name also
    // exercises the failing lookup many times. A leak shows up as a warning in the captured
    // output, which TearDown checks.
    for (int i = 0; i < 10000; ++i) {
        reached += bridge().callStaticVoidMethod("loadIntestial");
        reached += !bridge().callStaticBooleanMethod("WatchRewardVideo");
        reached += !jni.callVoid("noSuchCall");
    }
    // Pops the frame before calls() and harness() create references of their own.
    env()->PopLocalFrame(nullptr);
    EXPECT_EQ(reached, 30000);
    EXPECT_EQ(calls("loadInterstitial"), 10000);
    harness("stop", "()V");
}

// --- the nets themselves --------------------------------------------------------------------

TEST_F(JniHostTest, TheNetSeesACallMadeWithAnExceptionPending) {
    Local<jclass> error(findClass("java/lang/IllegalStateException"));
    ASSERT_EQ(env()->ThrowNew(error.get(), "pending"), 0);
    Local<jclass> again(env()->FindClass("java/lang/String"));  // not allowed now
    // Cleared before TearDown, which fails on an exception still pending.
    env()->ExceptionClear();
    EXPECT_TRUE(hasJniWarning(takeOutput()));
}

// Checked JNI allows 32 references over a frame's capacity before it complains, so in a
// frame of 16 a call that leaks one reference is seen by its 33rd run.
TEST_F(JniHostTest, TheNetSeesLeakedLocalReferences) {
    Local<jclass> cls(findClass("java/lang/String"));
    ASSERT_EQ(env()->PushLocalFrame(16), JNI_OK);
    // Sixteen references fill the frame and 33 go beyond it, one more than the 32 tolerated, so
    // the 49th brings the warning.
    for (int i = 0; i < 16 + 33; ++i) env()->NewLocalRef(cls.get());
    env()->PopLocalFrame(nullptr);
    EXPECT_TRUE(hasJniWarning(takeOutput()));
}

// --- the hand-over at load time -------------------------------------------------------------

TEST_F(JniHostTest, LoadingTheLibraryHandsOverTheVmAndTheHostClass) {
    // Called by hand here, in place of the VM that would call it when loading the library.
    ASSERT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_6);
    const host::LoadedVm& loaded = host::loadedVm();
    EXPECT_EQ(loaded.vm, g_vm);
    auto cls = hostClass();
    ASSERT_NE(loaded.hostClass, nullptr);
    EXPECT_TRUE(env()->IsSameObject(loaded.hostClass, cls.get()));
    // A local reference would die when the VM's call to JNI_OnLoad returns. Here the function is
    // called directly and a local one would still work, so the kind of reference is checked
    // explicitly.
    EXPECT_EQ(env()->GetObjectRefType(loaded.hostClass), JNIGlobalRefType);

    // Set to the opposite value first, so the "1" found below can only come from installing the
    // host.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "0");
    harness("start", "(Z)V", true);
    {
        // The returned object owns the registrations; when the inner scope ends, they leave the
        // bridge.
        auto android = host::installAndroidHost(bridge());
        ASSERT_NE(android, nullptr);
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1");
        EXPECT_TRUE(bridge().callStaticVoidMethod("rateMe"));
        EXPECT_EQ(calls("openStorePage"), 1);
    }
    EXPECT_FALSE(bridge().has("rateMe", "()V"));
    harness("stop", "()V");
}

TEST_F(JniHostTest, AMissingHostClassAtLoadTimeLeavesNothingPendingAndNoHost) {
    // The version is returned even without the class, so loading the library does not fail; only
    // the host is absent, and installing it gives null.
    EXPECT_EQ(host::keepLoadedVm(g_vm, "org/bonbon/game/NoSuchActivity"), JNI_VERSION_1_6);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(host::loadedVm().hostClass, nullptr);
    EXPECT_EQ(host::installAndroidHost(bridge()), nullptr);
    EXPECT_FALSE(bridge().has("closeApp", "()V"));
    // The loaded state is shared by the whole process. Loading again with the right class restores
    // it for cases that run later.
    EXPECT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_6);
    EXPECT_NE(host::loadedVm().hostClass, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The options hold pointers into this string, so it must live until the JVM has been created.
    std::string classPath = std::string("-Djava.class.path=") + BONBON_JNI_TEST_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // The JVM leaves INT, TERM and QUIT to the test runner.
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the JVM does not know makes creation fail; otherwise the tests could run without
    // the JNI checks and pass for no reason.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    // Creating the JVM attaches the calling thread, so the environment stored below is the main
    // thread's. This has to happen before the tests start, as every fixture uses it.
    if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "cannot create a JVM\n");
        return 1;
    }
    g_env = static_cast<JNIEnv*>(env);
    return RUN_ALL_TESTS();
}
