#pragma once
// The bridge to the Android runtime over JNI: the SDK level from android.os.Build$VERSION.SDK_INT and
// the exit through java.lang.System.exit(int).
#include "engine/platform/ads/android_bridge.h"
#include "engine/platform/android/jni_runtime.h"

namespace ob {

class JniAndroidBridge final : public AndroidBridge {
public:
    /// `runtime` is not owned and must outlive the bridge.
    explicit JniAndroidBridge(const jni::Runtime& runtime) : runtime_(runtime) {}

    bool isAndroid() const override { return true; }
    /// The device's API level; 0 (logged) when the runtime cannot tell.
    int sdkInt() override;
    /// Ends the process through the runtime. Should the runtime refuse, the engine is asked to quit
    /// instead, so leaving the game always works.
    void systemExit(int status) override;

private:
    const jni::Runtime& runtime_;
};

}  // namespace ob
