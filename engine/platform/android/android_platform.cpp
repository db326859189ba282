/*
 * Installs hooks into global services on construction and clears them on destruction. The hooks
 * hold pointers into this object, so they must be gone before its members are.
 */
#include "engine/platform/android/android_platform.h"

#include <SDL.h>

#include "engine/platform/ads/open_url.h"
#include "engine/platform/vibration.h"

namespace ob {

AndroidPlatform::AndroidPlatform(void* javaVm, const AndroidActivityDef& def)
    : runtime_(javaVm), bridge_(runtime_), activity_(runtime_, def) {
    // The bridge and the activity keep references to runtime_, which is therefore declared, and so
    // built, before them.
    android::setBridge(&bridge_);
    setUrlHandler([this](const std::string& url) { return activity_.openUrl(url); });
    vibration::setMotor([this](int ms) { activity_.vibrate(ms); });
    refreshSafeInsets();
}

AndroidPlatform::~AndroidPlatform() {
    vibration::setMotor({});
    setUrlHandler({});
    android::setBridge(nullptr);
    ui::setSafeInsets({});
}

void AndroidPlatform::refreshSafeInsets() { ui::setSafeInsets(activity_.safeInsets()); }

void AndroidPlatform::onPlatformEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    const bool resized = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    // Every display event counts, since a rotation may leave the window size unchanged.
    if (resized || e.type == SDL_DISPLAYEVENT) refreshSafeInsets();
}

}  // namespace ob
