// The Android layer against a desktop Java VM, with stand-ins for android.os.Build$VERSION and for our
// activity (tests/platform/android_standins): class lookup, static field reads, static calls, Java
// exceptions, and the services built on them.
#include <jni.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ads/android_bridge.h"
#include "engine/platform/ads/open_url.h"
#include "engine/platform/android/android_platform.h"
#include "engine/platform/vibration.h"
#include "engine/ui/canvas.h"
#include "game/screens/gui_events_caller.h"

namespace {

// Both names are in Java's binary form, with dots between packages and a dollar sign before the
// nested class. The runtime calls take them as they are, while the helpers below pass them through
// binaryClassName first, because JNI's FindClass expects slashes.
constexpr const char* kVersion = "android.os.Build$VERSION";
constexpr const char* kActivity = "org.outbreak.game.OutbreakActivity";

// One VM per process (JNI allows no second), made on first use.
JavaVM* javaVm() {
    // The lambda runs once, so each later call returns the same pointer, and a failed creation
    // stays null for the rest of the process. SetUp turns that null into a failed assertion before
    // anything uses it.
    static JavaVM* vm = [] {
        static std::string classPath = std::string("-Djava.class.path=") + OB_ANDROID_STANDINS;
        // The options point into the text of classPath without copying it. With -Xrs the VM uses
        // fewer operating system signals, which leaves handling of the usual termination signals
        // to the test process.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 2;
        args.options = options;
        JavaVM* made = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&made, &env, &args) != JNI_OK) made = nullptr;
        return made;
    }();
    return vm;
}

JNIEnv* env() {
    // GetEnv finds an environment only for a thread attached to the VM. The thread that created
    // the VM is attached, so the helpers must run on that one; on an unattached thread this
    // returns null.
    void* e = nullptr;
    javaVm()->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

// What the stand-ins hold, set and read behind the bridge's back.
void setStaticInt(const char* cls, const char* field, int value) {
    // The test thread never returns into Java, so no frame is popped to free local references, and
    // they are deleted by hand. The lookups are unchecked: the class and a static field of exactly
    // this type must exist.
    jclass c = env()->FindClass(ob::jni::binaryClassName(cls).c_str());
    env()->SetStaticIntField(c, env()->GetStaticFieldID(c, field, "I"), value);
    env()->DeleteLocalRef(c);
}
void setStaticBool(const char* cls, const char* field, bool value) {
    jclass c = env()->FindClass(ob::jni::binaryClassName(cls).c_str());
    env()->SetStaticBooleanField(c, env()->GetStaticFieldID(c, field, "Z"), value);
    env()->DeleteLocalRef(c);
}
std::string staticString(const char* cls, const char* field) {
    jclass c = env()->FindClass(ob::jni::binaryClassName(cls).c_str());
    auto s = static_cast<jstring>(
        env()->GetStaticObjectField(c, env()->GetStaticFieldID(c, field, "Ljava/lang/String;")));
    // The characters belong to the VM until they are released, so they are copied into out first.
    // The field must already hold a string, which is why the tests read it only after a call has
    // set it.
    const char* chars = env()->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    env()->ReleaseStringUTFChars(s, chars);
    env()->DeleteLocalRef(s);
    env()->DeleteLocalRef(c);
    return out;
}

class AndroidLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(javaVm(), nullptr) << "no desktop Java VM";
        // Level 28 is the starting point that the quit tests depend on: one raises it to 29, the
        // other relies on it as it is.
        setStaticInt(kVersion, "SDK_INT", 28);
        for (const char* f : {"safeInsetLeft", "safeInsetTop", "safeInsetRight", "safeInsetBottom",
                              "urlsOpened", "vibrations", "lastVibrationMs"})
            setStaticInt(kActivity, f, 0);
        setStaticBool(kActivity, "viewerAvailable", true);
    }
    ob::log::Capture log;
};

TEST_F(AndroidLayer, TheBridgeReadsTheSdkLevelFromTheRuntime) {
    ob::jni::Runtime runtime(javaVm());
    ob::JniAndroidBridge bridge(runtime);
    EXPECT_TRUE(bridge.isAndroid());
    EXPECT_EQ(bridge.sdkInt(), 28);
    // The field changes without the bridge being told, so a value kept from the first read would
    // still be 28 here.
    setStaticInt(kVersion, "SDK_INT", 34);
    EXPECT_EQ(bridge.sdkInt(), 34) << "read again at each call";
}

TEST_F(AndroidLayer, AMissingClassOrFieldIsLoggedClearedAndReportedAsNoValue) {
    ob::jni::Runtime runtime(javaVm());
    struct Case {
        const char* cls;
        const char* field;
        const char* logged;
    };
    // The first row fails at the class lookup, the other two at the field lookup. JNI matches a
    // field by name and type together, so asking for RELEASE as an int finds nothing.
    const Case cases[] = {
        {"android.os.NoSuchBuild", "SDK_INT", "NoClassDefFoundError"},
        {kVersion, "SDK_NUMBER", "NoSuchFieldError"},
        {kVersion, "RELEASE", "NoSuchFieldError"},  // there, but a String
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.field);
        EXPECT_EQ(runtime.staticIntField(c.cls, c.field), std::nullopt);
        EXPECT_TRUE(log.contains(c.logged));
        // Most JNI functions must not be called while an exception is pending, so one left behind
        // by a row would spoil the next row and the read after the loop.
        EXPECT_FALSE(env()->ExceptionCheck()) << "no exception left pending";
    }
    EXPECT_EQ(runtime.staticIntField(kVersion, "SDK_INT"), 28) << "the bridge still works afterwards";
    ob::jni::Runtime none(nullptr);
    ob::JniAndroidBridge broken(none);
    EXPECT_EQ(broken.sdkInt(), 0) << "no VM: no API level";
}

TEST_F(AndroidLayer, StaticCallsPassTheirArgumentAndReportExceptions) {
    ob::jni::Runtime runtime(javaVm());
    EXPECT_EQ(runtime.callStaticBoolean(kActivity, "openUrl", std::string("https://example.com/é?a=1")),
              true);
    EXPECT_EQ(staticString(kActivity, "lastUrl"), "https://example.com/é?a=1") << "UTF-8 arrives whole";
    EXPECT_TRUE(runtime.callStaticVoid(kActivity, "vibrate", 40));
    EXPECT_EQ(runtime.staticIntField(kActivity, "lastVibrationMs"), 40);

    // The optional keeps two outcomes apart: true or false is Java's own answer, while an empty
    // one means the call ended in an exception.
    EXPECT_EQ(runtime.callStaticBoolean(kActivity, "openUrl", std::string("https://throws.example")),
              std::nullopt);
    EXPECT_TRUE(log.contains("IllegalStateException: no activity for https://throws.example"));
    // The C++ type of the argument decides which Java signature is looked up, so 40 finds vibrate
    // and true does not. The return type is part of the signature too, hence the failure of
    // openUrl when called as void.
    EXPECT_FALSE(runtime.callStaticVoid(kActivity, "vibrate", true)) << "no vibrate(boolean)";
    EXPECT_TRUE(log.contains("NoSuchMethodError"));
    EXPECT_FALSE(runtime.callStaticVoid(kActivity, "openUrl", std::string("x"))) << "openUrl returns boolean";
    // The explicit length of 3 keeps the zero byte and the b; built from the literal alone, the
    // string would end after the a.
    EXPECT_FALSE(runtime.callStaticVoid(kActivity, "vibrate", std::string("a\0b", 3)));
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(AndroidLayer, ThePlatformLayerServesUrlsVibrationAndInsetsWhileItLives) {
    setStaticInt(kActivity, "safeInsetLeft", 96);
    setStaticInt(kActivity, "safeInsetBottom", 48);
    {
        // The inner block sets the platform's lifetime. Its services are checked inside, and the
        // checks after the closing brace see what is left once it is destroyed.
        ob::AndroidPlatform platform(javaVm());
        EXPECT_TRUE(ob::android::bridge().isAndroid());
        EXPECT_EQ(ob::ui::safeInsets().left, 96.0f);
        EXPECT_EQ(ob::ui::safeInsets().bottom, 48.0f);

        EXPECT_EQ(ob::openUrl("https://play.example/store/apps/details?id=x"), ob::OpenUrlStatus::Opened);
        EXPECT_EQ(staticString(kActivity, "lastUrl"), "https://play.example/store/apps/details?id=x");
        EXPECT_EQ(ob::openUrl("javascript:alert(1)"), ob::OpenUrlStatus::Refused);
        // An exception in Java and a missing viewer both come back as Failed. Refused is kept for
        // a URL that is turned down for what it is.
        EXPECT_EQ(ob::openUrl("https://throws.example"), ob::OpenUrlStatus::Failed);
        setStaticBool(kActivity, "viewerAvailable", false);
        EXPECT_EQ(ob::openUrl("mailto:a@b.c"), ob::OpenUrlStatus::Failed) << "no mail app";
        // Four URLs were tried and only one was reported as Opened, so this count of 2 is not the
        // number of successes.
        EXPECT_EQ(platform.runtime().staticIntField(kActivity, "urlsOpened"), 2);

        bool allowed = false;
        // The gate is asked at each vibrate call and captures the flag by reference, so changing
        // allowed is enough to change the next answer.
        ob::vibration::setGate([&] { return allowed; });
        EXPECT_FALSE(ob::vibration::vibrate(30)) << "vibration turned off in the settings";
        allowed = true;
        EXPECT_TRUE(ob::vibration::vibrate(100000));
        EXPECT_EQ(platform.runtime().staticIntField(kActivity, "lastVibrationMs"),
                  ob::vibration::kMaxMilliseconds);
        // The gate refers to a local of this block, so it must be cleared before that local ends.
        ob::vibration::setGate({});
    }
    EXPECT_FALSE(ob::android::bridge().isAndroid()) << "the desktop services are back";
    EXPECT_FALSE(ob::vibration::vibrate(30));
    EXPECT_EQ(ob::ui::safeInsets().left, 0.0f);
}

TEST_F(AndroidLayer, QuitOnApiLevel29AndUpAsksTheEngine) {
    setStaticInt(kVersion, "SDK_INT", 29);
    ob::AndroidPlatform platform(javaVm());
    ob::Engine engine;
    // The button handler itself is driven, so its choice by API level is tested along with the
    // quit: 29 ends in a request to the engine, and 28, in the next test, in a process exit.
    engine.createObject("Quit").addComponent<GUI_EventsCaller>().QuitYesBtnClick();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(AndroidLayer, QuitOnApiLevel28ExitsThroughTheRuntimeWithStatusZero) {
    // A plain fork would copy the VM's memory but not its threads. This style starts the test
    // program again, so the child runs SetUp and creates a working VM.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with its own VM
    // The statement runs in the child alone, so the exit leaves the parent and its VM running.
    // Status 0 can't be confused with the fallback 99, which would fail the expectation.
    EXPECT_EXIT(
        {
            ob::AndroidPlatform platform(javaVm());
            ob::Engine engine;
            engine.createObject("Quit").addComponent<GUI_EventsCaller>().QuitYesBtnClick();
            std::_Exit(99);  // not reached when java.lang.System.exit ran
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AndroidLayer, AnExitTheRuntimeRefusesStillQuitsThroughTheEngine) {
    ob::jni::Runtime none(nullptr);
    ob::JniAndroidBridge bridge(none);
    ob::Engine engine;
    // The bridge was never handed the engine, yet the request reaches it, so an engine must exist
    // by the time of this call.
    bridge.systemExit(0);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(log.contains("quitting through the engine"));
}

}  // namespace
