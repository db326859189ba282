/*
 * Answers through static Java members.
 */
#include "engine/platform/android/jni_android_bridge.h"

#include "engine/core/log.h"

namespace ob {

int JniAndroidBridge::sdkInt() {
    return runtime_.staticIntField("android.os.Build$VERSION", "SDK_INT").value_or(0);
}

void JniAndroidBridge::systemExit(int status) {
    // Reaching the next line means the call failed, so the engine's own quit path takes over.
    if (runtime_.callStaticVoid("java.lang.System", "exit", status)) return;
    log::warning("runtime exit refused; quitting through the engine");
    quitApplication();
}

}  // namespace ob
