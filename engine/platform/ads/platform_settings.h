#pragma once
// The platform settings of one file (assets/config/platform.yaml): ad unit ids, the links the game
// opens, and the app's identity as the store and the mail link name it.
//
//   ads:   {banner: ..., mediumRectangle: ..., interstitial: ..., rewarded: ...}
//   links: {privacyPolicy: ..., storeHost: ..., feedback: ...}
//   app:   {productName: ..., identifier: ...}
#include <string>

namespace ob {

struct PlatformSettings {
    // Ad unit ids.
    std::string bannerId;
    std::string mediumRectangleId;
    std::string interstitialId;
    std::string rewardedId;
    // Links.
    std::string privacyPolicyUrl;  ///< the web page the privacy prompt opens
    std::string storeHost;         ///< scheme and host of the app store's web pages, no trailing slash
    std::string feedbackAddress;   ///< the e-mail address of the feedback mail
    // The app.
    std::string productName;
    std::string applicationId;  ///< the package name the store knows the app by
};

/// Where the settings are read from unless told otherwise (relative to the working directory).
inline constexpr const char* kPlatformSettingsFile = "assets/config/platform.yaml";

/// Reads `file`. Every key above must be present as a text; other top-level keys are left to other
/// readers. False with "file:line:column: what" in `error`; `out` is then unchanged.
bool readPlatformSettings(const std::string& file, PlatformSettings& out, std::string& error);

/// The settings in use: read from the settings file on first use. A file that cannot be read is logged
/// once and leaves every setting empty. Main thread only.
const PlatformSettings& platformSettings();

/// The file the next platformSettings() reads (the app points it into its assets folder). Main thread.
void setPlatformSettingsFile(const std::string& file);

/// Replaces the settings in use (tests). Main thread only.
void setPlatformSettings(const PlatformSettings& settings);

}  // namespace ob
