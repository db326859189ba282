#pragma once
// The one seam between the game and a mobile ads SDK. The game calls it on the main thread; the SDK
// answers through callbacks on threads of its own, as a real SDK does, so the receiver posts them to
// the main thread (see main_thread_callback.h). Implementations: NullAdsSdk (tests, headless) and
// SimulatedAdsSdk (desktop); a phone build adds the real one behind the same calls.
#include <functional>
#include <string>

#include "engine/platform/ads/ads_types.h"

namespace ob {

class Engine;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // --- start-up ---
    /// Starts the SDK; `done` runs once initialisation completes, on an SDK thread. Every call gets its
    /// own completion.
    virtual void initialize(InitDone done) = 0;
    /// The pause-on-background option: while on, a full-screen ad covering the app pauses the app.
    virtual void setAppPauseOnBackground(bool pause) = 0;
    /// Hears, on an SDK thread, `true` when a full-screen ad covers the app and `false` when it leaves,
    /// only while the pause-on-background option is on. Replaces the previous handler.
    virtual void setAppCoveredHandler(std::function<void(bool covered)> handler) = 0;

    // --- banner views (no callbacks) ---
    /// A new banner view; it shows once loaded unless hidden.
    virtual BannerHandle createBanner(const BannerDef& def) = 0;
    /// Loads the view with a default request. Unknown handles are ignored, here and below.
    virtual void loadBanner(BannerHandle banner) = 0;
    virtual void showBanner(BannerHandle banner) = 0;
    virtual void hideBanner(BannerHandle banner) = 0;
    virtual void destroyBanner(BannerHandle banner) = 0;

    // --- full-screen ads ---
    /// Loads an interstitial with a default request; `done` gets the ad or the error.
    virtual void loadInterstitial(const std::string& unitId, AdLoaded done) = 0;
    /// Loads a rewarded ad with a default request; `done` gets the ad or the error.
    virtual void loadRewarded(const std::string& unitId, AdLoaded done) = 0;
    /// The ad's events, replacing earlier ones. Set them before showing.
    virtual void setFullScreenEvents(AdHandle ad, FullScreenEvents events) = 0;
    /// True while the ad exists and has not been shown (an ad is shown at most once).
    virtual bool canShow(AdHandle ad) const = 0;
    /// Presents an interstitial: `opened`, later `closed`; or `failedToShow`.
    virtual void showInterstitial(AdHandle ad) = 0;
    /// Presents a rewarded ad; `earned` runs when the viewer has earned the reward, before `closed`.
    virtual void showRewarded(AdHandle ad, RewardEarned earned) = 0;
    virtual void destroyAd(AdHandle ad) = 0;

    // --- consent service ---
    /// Refreshes what the service knows about the user's consent; `done` reports the outcome.
    virtual void requestConsentInfoUpdate(const ConsentRequest& request, ConsentDone done) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    /// Loads the consent form; `done` gets the form or the error.
    virtual void loadConsentForm(ConsentFormLoaded done) = 0;
    /// Shows the form; `dismissed` runs when the user closes it (the status is updated by then).
    virtual void showConsentForm(ConsentFormHandle form, ConsentDone dismissed) = 0;
};

namespace ads {

/// The SDK the game uses: the installed one, or a built-in NullAdsSdk that never answers (no ads).
/// Main thread only.
AdsSdk& sdk();

/// Installs `sdk` (not owned; it must outlive its use), or returns to the built-in null SDK when null.
void setSdk(AdsSdk* sdk);

/// Makes a full-screen ad that covers the app pause `engine` as the platform would: its components hear
/// onAppPause(true) when the ad covers the app and onAppPause(false) when it leaves, on the main thread
/// at the next frame. `engine` must outlive the SDK's use of the handler, or the handler be replaced.
void pauseEngineWhileCovered(AdsSdk& sdk, Engine& engine);

}  // namespace ads
}  // namespace ob
