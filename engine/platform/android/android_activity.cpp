/*
 * Turns each service into one static call or field read on the configured Java class, and folds a
 * failed call into a plain value: false for the actions, zero for an inset edge.
 */
#include "engine/platform/android/android_activity.h"

namespace ob {

bool AndroidActivity::openUrl(const std::string& url) const {
    return runtime_.callStaticBoolean(def_.className, "openUrl", url).value_or(false);
}

bool AndroidActivity::vibrate(int milliseconds) const {
    return runtime_.callStaticVoid(def_.className, "vibrate", milliseconds);
}

ui::SafeInsets AndroidActivity::safeInsets() const {
    auto edge = [&](std::string_view field) {
        return float(runtime_.staticIntField(def_.className, field).value_or(0));
    };
    return {edge("safeInsetLeft"), edge("safeInsetTop"), edge("safeInsetRight"), edge("safeInsetBottom")};
}

}  // namespace ob
