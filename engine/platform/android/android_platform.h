#pragma once
// The Android platform layer, over the process's Java VM: while it lives, the runtime bridge answers
// the quit path, addresses open through the activity, vibrations run its vibrator, and the UI canvas
// keeps out of the display cut-out (re-read whenever the window or display changes).
#include "engine/platform/android/android_activity.h"
#include "engine/platform/android/jni_android_bridge.h"
#include "engine/platform/android/jni_runtime.h"
#include "engine/platform/platform_events.h"

namespace ob {

class AndroidPlatform final : public PlatformEventListener {
public:
    /// `javaVm` is the process's JavaVM*. Installs every service at once; the destructor puts the
    /// desktop ones back. Main thread; one at a time.
    explicit AndroidPlatform(void* javaVm, const AndroidActivityDef& def = {});
    ~AndroidPlatform() override;
    AndroidPlatform(const AndroidPlatform&) = delete;
    AndroidPlatform& operator=(const AndroidPlatform&) = delete;

    /// Reads the activity's safe insets into the UI canvas.
    void refreshSafeInsets();

    /// A window resize, rotation or display change re-reads the insets.
    void onPlatformEvent(const void* sdlEvent) override;

    const jni::Runtime& runtime() const { return runtime_; }

private:
    jni::Runtime runtime_;
    JniAndroidBridge bridge_;
    AndroidActivity activity_;
};

}  // namespace ob
