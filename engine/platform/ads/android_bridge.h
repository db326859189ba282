#pragma once
// The engine's bridge to the Android runtime, as narrow as the game needs it: the platform's SDK level
// (android.os.Build$VERSION.SDK_INT) and the runtime's exit (java.lang.System.exit). Off Android the
// desktop form answers from its settings; quitting the app goes through the engine everywhere.
namespace ob {

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    /// True when the game runs on Android (the desktop form can be told to act as one, for tests).
    virtual bool isAndroid() const = 0;
    /// The device's API level; 0 where there is none.
    virtual int sdkInt() = 0;
    /// Ends the process through the runtime with `status`.
    virtual void systemExit(int status) = 0;
};

struct DesktopAndroidDef {
    bool actAsAndroid = false;  ///< isAndroid() answers true
    int sdkInt = 0;             ///< what sdkInt() answers. [Limit: >= 0]
};

/// The desktop form: answers from its def; systemExit asks the running engine to quit.
class DesktopAndroidBridge final : public AndroidBridge {
public:
    explicit DesktopAndroidBridge(const DesktopAndroidDef& def = {}) : def_(def) {}
    bool isAndroid() const override { return def_.actAsAndroid; }
    int sdkInt() override { return def_.sdkInt; }
    void systemExit(int status) override;

    /// How often systemExit was called, and the last status; for tests.
    int exitCalls() const { return exitCalls_; }
    int lastExitStatus() const { return lastExitStatus_; }

private:
    DesktopAndroidDef def_;
    int exitCalls_ = 0;
    int lastExitStatus_ = 0;
};

namespace android {

/// The installed bridge, or a built-in desktop one (not Android, SDK level 0). Main thread.
AndroidBridge& bridge();
/// Installs `bridge` (not owned), or returns to the built-in one when null.
void setBridge(AndroidBridge* bridge);

}  // namespace android

/// Leaves the application: asks the running engine to quit (nothing happens without one).
void quitApplication();

}  // namespace ob
