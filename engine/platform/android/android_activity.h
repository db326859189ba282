#pragma once
// The services of the game's own Android activity (android/: OutbreakActivity, a subclass of SDL's),
// reached through its static members: opening an address, the vibrator, and the screen edges that
// the display cut-out and the system bars cover.
#include <string>
#include <string_view>

#include "engine/platform/android/jni_runtime.h"
#include "engine/ui/canvas.h"

namespace ob {

struct AndroidActivityDef {
    /// The activity's Java class; android/ declares it under this name.
    std::string className = "org.outbreak.game.OutbreakActivity";
};

class AndroidActivity {
public:
    /// `runtime` is not owned and must outlive this object.
    AndroidActivity(const jni::Runtime& runtime, const AndroidActivityDef& def = {})
        : runtime_(runtime), def_(def) {}

    /// Starts a viewer for `url` (static boolean openUrl(String)); false when none could be started or
    /// the call failed.
    bool openUrl(const std::string& url) const;
    /// Runs the vibrator for `milliseconds` (static void vibrate(int)); false when the call failed.
    bool vibrate(int milliseconds) const;
    /// The covered edges in pixels, from the static int fields safeInsetLeft, safeInsetTop,
    /// safeInsetRight and safeInsetBottom that the activity keeps current; zero for any it cannot read.
    ui::SafeInsets safeInsets() const;

private:
    const jni::Runtime& runtime_;
    AndroidActivityDef def_;
};

}  // namespace ob
