/*
 * Chooses between an installed bridge and a built-in desktop one, whose systemExit records the
 * status before asking the engine to quit.
 */
#include "engine/platform/ads/android_bridge.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace ob {

void DesktopAndroidBridge::systemExit(int status) {
    ++exitCalls_;
    lastExitStatus_ = status;
    log::info("runtime exit with status ", status);
    quitApplication();
}

namespace android {

namespace {
AndroidBridge* installed = nullptr;
}

AndroidBridge& bridge() {
    // Built on first use and kept, so its exit count survives while another bridge is installed.
    static DesktopAndroidBridge desktop;
    return installed ? *installed : desktop;
}

void setBridge(AndroidBridge* bridge) { installed = bridge; }

}  // namespace android

void quitApplication() {
    if (Engine* engine = Engine::currentOrNull()) engine->requestQuit();
}

}  // namespace ob
