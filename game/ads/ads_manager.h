#pragma once
// The one ads manager of the process: starts the ads SDK once, keeps the banner, the medium-rectangle
// banner, the interstitial and the rewarded ad, and offers the show and hide operations the screens
// call. It survives scene loads (a duplicate in a reloaded scene destroys itself) and stops or resumes
// the game's time when the app goes to the background and comes back, which is also what keeps the game
// paused behind a full-screen ad. SDK callbacks arrive on SDK threads and are run on the main thread.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/ads/ads_types.h"
#include "engine/reflect/action.h"

class AdsManager : public ob::Component {
public:
    /// The loaded interstitial, or none.
    ob::AdHandle interstitial;
    /// The banner view, or none.
    ob::BannerHandle bannerView;
    /// The medium-rectangle banner view, or none.
    ob::BannerHandle rectangularBannerView;
    /// The loaded rewarded ad, or none.
    ob::AdHandle rewardBasedVideo;
    /// Banner at the top (true) or at the bottom (false).
    static bool BannerAtTop;
    /// The interstitial's pending-show flag.
    bool showAdmobInsterstitial = false;
    /// A screen that pauses the game is up (the screen presenter sets it): returning from the
    /// background then keeps the time stopped.
    bool IsAlreadyPaused = false;
    /// The argument of the last rewarded-ad request.
    std::string getValue;
    /// A rewarded ad has been requested and is not yet closed (nor failed).
    static bool isShowRewardedVideo;
    /// The SDK has finished initialising and the ad views exist.
    static bool isAdmobInit;
    /// Run on the main thread when a rewarded ad has earned its reward; bound in scene data to whatever
    /// the reward grants. The manager itself grants nothing.
    ob::Response onRewardEarned;

    /// The live manager. When none is registered, finds one in the loaded scenes, registers it and marks
    /// its object to survive scene loads. nullptr when there is none.
    static AdsManager* Instance();

    /// Registers the first manager and keeps it across loads; any later one destroys its object.
    void onCreate() override;
    /// Starts the SDK (once per process: the registered manager starts only once).
    void onStart() override;
    /// Time scale 0 while the app is in the background or a pausing screen is up, else 1.
    void onAppPause(bool paused) override;

    /// Show or hide the banner view; nothing before the SDK has initialised or without a view.
    void showBanner();
    void hideBanner();
    /// Show or hide the medium-rectangle view, if it exists.
    void showRectangularBanner();
    void hideRectangularBanner();
    /// Shows the interstitial if one is ready; otherwise loads one for a later call.
    void ShowInterstitail();
    /// Clears the interstitial's pending-show flag.
    void HideAdmobInterstitial();
    /// Requests a rewarded ad and shows it once loaded. A second request while one is pending only
    /// records `Value`. A request that cannot end in an ad on screen (SDK not ready, load failed,
    /// presentation failed) is dropped, so the next one is served.
    void ShowAdmobRewardedVideoAds(std::string Value);
    /// Shows the loaded rewarded ad if it can be shown and is still requested.
    void CheckForAdmobRewardedVideo();
    /// Destroys the current rewarded ad, if any, and forgets it. Loads nothing.
    void RequestRewardBasedVideo();
    /// (Re)create the ad objects with these ad unit ids; used when the SDK has initialised.
    void initAdmobBanner(std::string admobID);
    void initAdmobRectangularBanner(std::string admobRectangularID);
    void initAdmobInterstitial(std::string interstitialID);

    /// Puts every static field back to its process-start value. For tests, which share one process.
    static void resetStaticsForTests();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    static ob::Ref<AdsManager> _instance;

    void onSdkInitialised();
    void loadInterstitial(const std::string& unitId);
    void keepInterstitial(ob::AdHandle ad, const ob::AdError& error);
    void keepRewarded(ob::AdHandle ad, const ob::AdError& error);
    void rewardedFailedToShow(const ob::AdError& error);
    /// A callback any thread may call; it runs `fn(manager, args...)` on the main thread if the manager
    /// still lives then.
    template <class... Args, class Fn>
    std::function<void(Args...)> onMainThread(Fn fn);
};
