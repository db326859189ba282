/*
 * Drives the ads SDK from one registered manager. onStart initialises the SDK, and its completion
 * sets isAdmobInit, creates both banners hidden and loads the first interstitial; a rewarded ad is
 * loaded on request and shown on arrival if the SDK can show it. SDK callbacks are wrapped by
 * onMainThread, so they change handles and flags on the main thread. isShowRewardedVideo gates the
 * rewarded flow: a request sets it, a failure or the closing of the ad clears it.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/main_thread_callback.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/reflect/registry.h"
#include "game/ads/ad_initialization.h"

ob::Ref<AdsManager> AdsManager::_instance;
bool AdsManager::BannerAtTop = false;
bool AdsManager::isShowRewardedVideo = false;
bool AdsManager::isAdmobInit = false;

namespace {

struct UnitIds {
    std::string banner, rectangle, interstitial, rewarded;
};

// Through the scene's settings component; without one, straight from the platform settings.
UnitIds unitIds() {
    // Read anew for each use, so a newer settings component takes effect at the next load.
    if (const AdInitialization* a = AdInitialization::instance.get())
        return {a->BannerId, a->AdmobRectangleBannerID, a->InterstitialId, a->admobRewardedVideoID};
    const ob::PlatformSettings& s = ob::platformSettings();
    return {s.bannerId, s.mediumRectangleId, s.interstitialId, s.rewardedId};
}

void keepAcrossLoads(AdsManager& manager) {
    // The flag goes on the topmost ancestor, since the manager's own object may be a child.
    manager.transform().root().gameObject().setKeepAcrossLoads(true);
}

}  // namespace

template <class... Args, class Fn>
std::function<void(Args...)> AdsManager::onMainThread(Fn fn) {
    // A Ref instead of a plain pointer, because the SDK may answer after the manager is destroyed.
    // It is resolved when the queued call runs, and fn is skipped if it gives null. The caller
    // names Args to match the SDK's callback signature; Fn is deduced.
    ob::Ref<AdsManager> self = this;
    return ob::ads::postToMainThread<Args...>(gameObject().engine()->mainThreadQueue(),
                                              [self, fn](Args... args) {
                                                  if (AdsManager* m = self.get()) fn(*m, args...);
                                              });
}

AdsManager* AdsManager::Instance() {
    // Covers a call made before the manager's own onCreate, which then finds itself registered and
    // does nothing more.
    if (!_instance) {
        ob::Engine* engine = ob::Engine::currentOrNull();
        if (AdsManager* found = engine ? engine->findObjectOfType<AdsManager>() : nullptr) {
            _instance = found;
            keepAcrossLoads(*found);
        }
    }
    return _instance.get();
}

void AdsManager::onCreate() {
    if (!_instance) {
        _instance = this;
        keepAcrossLoads(*this);
    } else if (_instance.get() != this) {
        // Destroys the whole object, so other components on the duplicate go with it.
        gameObject().engine()->destroy(gameObject());
    }
}

void AdsManager::onStart() {
    // A duplicate waiting for its destruction at the end of the frame starts nothing.
    if (_instance.get() != this) return;
    ob::AdsSdk& sdk = ob::ads::sdk();
    sdk.setAppPauseOnBackground(true);
    sdk.initialize(onMainThread<>([](AdsManager& m) { m.onSdkInitialised(); }));
}

// The interstitial may still be loading when this returns, and the rewarded call only discards an
// old ad.
void AdsManager::onSdkInitialised() {
    isAdmobInit = true;
    const UnitIds ids = unitIds();
    initAdmobBanner(ids.banner);
    initAdmobRectangularBanner(ids.rectangle);
    initAdmobInterstitial(ids.interstitial);
    RequestRewardBasedVideo();
}

void AdsManager::onAppPause(bool paused) {
    // The condition is (paused || IsAlreadyPaused): with a pausing screen up, coming back to the
    // foreground writes 0 again.
    ob::gameTime().setTimeScale(paused || IsAlreadyPaused ? 0.0f : 1.0f);
}

// --- banners ---

void AdsManager::initAdmobBanner(std::string admobID) {
    ob::AdsSdk& sdk = ob::ads::sdk();
    // The old view must go before its handle is overwritten, as nothing here could reach it
    // afterwards.
    if (bannerView) sdk.destroyBanner(bannerView);
    // BannerAtTop is read only here, so a change to it moves the banner at the next call, not at
    // once.
    bannerView = sdk.createBanner(
        {admobID, ob::BannerSize::Standard, BannerAtTop ? ob::AdPosition::Top : ob::AdPosition::Bottom});
    sdk.loadBanner(bannerView);
    // Keeps the fresh banner off the screen until showBanner is called.
    sdk.hideBanner(bannerView);
}

void AdsManager::initAdmobRectangularBanner(std::string admobRectangularID) {
    ob::AdsSdk& sdk = ob::ads::sdk();
    if (rectangularBannerView) sdk.destroyBanner(rectangularBannerView);
    // The corner is fixed; BannerAtTop plays no part for this view.
    rectangularBannerView =
        sdk.createBanner({admobRectangularID, ob::BannerSize::MediumRectangle, ob::AdPosition::BottomLeft});
    sdk.loadBanner(rectangularBannerView);
    sdk.hideBanner(rectangularBannerView);
}

void AdsManager::showBanner() {
    if (!isAdmobInit || !bannerView) return;
    ob::ads::sdk().showBanner(bannerView);
    ob::trace::emit("ads showBanner");
}

void AdsManager::hideBanner() {
    if (!isAdmobInit || !bannerView) return;
    ob::ads::sdk().hideBanner(bannerView);
    ob::trace::emit("ads hideBanner");
}

void AdsManager::showRectangularBanner() {
    if (!rectangularBannerView) return;
    ob::ads::sdk().showBanner(rectangularBannerView);
    ob::trace::emit("ads showRectangularBanner");
}

void AdsManager::hideRectangularBanner() {
    if (!rectangularBannerView) return;
    ob::ads::sdk().hideBanner(rectangularBannerView);
    ob::trace::emit("ads hideRectangularBanner");
}

// --- interstitial ---

void AdsManager::initAdmobInterstitial(std::string interstitialID) {
    // The handle is cleared as well, so ShowInterstitail cannot use a destroyed ad while the new
    // load is under way.
    if (interstitial) {
        ob::ads::sdk().destroyAd(interstitial);
        interstitial = {};
    }
    loadInterstitial(interstitialID);
}

void AdsManager::loadInterstitial(const std::string& unitId) {
    ob::ads::sdk().loadInterstitial(unitId, onMainThread<ob::AdHandle, const ob::AdError&>(
                                                [](AdsManager& m, ob::AdHandle ad, const ob::AdError& error) {
                                                    m.keepInterstitial(ad, error);
                                                }));
}

void AdsManager::keepInterstitial(ob::AdHandle ad, const ob::AdError& error) {
    // An ad that is already held stays in place after a failed load.
    if (error.failed() || !ad) return;  // no retry until the next call
    ob::AdsSdk& sdk = ob::ads::sdk();
    // Loads can overlap when ShowInterstitail is called again before the first one answers. The
    // later result replaces the earlier; the comparison keeps an ad delivered under the same
    // handle from being destroyed.
    if (interstitial && interstitial != ad) sdk.destroyAd(interstitial);
    interstitial = ad;
    ob::FullScreenEvents events;
    // The handle is kept after a failure; the next ShowInterstitail asks canShow whether it is
    // still usable.
    events.failedToShow = onMainThread<const ob::AdError&>([](AdsManager&, const ob::AdError& e) {
        ob::log::warning("interstitial failed to show: ", e.message);
    });
    sdk.setFullScreenEvents(ad, std::move(events));
}

void AdsManager::ShowInterstitail() {
    showAdmobInsterstitial = true;
    ob::AdsSdk& sdk = ob::ads::sdk();
    // This call shows nothing even if the load ends quickly, because keepInterstitial only stores
    // the ad.
    if (!interstitial || !sdk.canShow(interstitial)) {
        // The shown one is replaced only now, so successive calls alternate: show, load, show.
        loadInterstitial(unitIds().interstitial);
        return;
    }
    if (showAdmobInsterstitial) {
        showAdmobInsterstitial = false;
        sdk.showInterstitial(interstitial);
        ob::trace::emit("ads show interstitial");
    }
}

void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

// --- rewarded ad ---

void AdsManager::ShowAdmobRewardedVideoAds(std::string Value) {
    // Stored before the guards: request A, then B during the same load, leaves getValue at B with
    // one ad loaded.
    getValue = std::move(Value);
    if (isShowRewardedVideo) return;  // a request is pending or an ad is on screen
    if (!isAdmobInit) return;         // dropped: a flag left set here would block every later request
    // Set before the load starts, because keepRewarded shows the ad only while this flag is set.
    isShowRewardedVideo = true;
    ob::ads::sdk().loadRewarded(unitIds().rewarded, onMainThread<ob::AdHandle, const ob::AdError&>(
                                                        [](AdsManager& m, ob::AdHandle ad,
                                                           const ob::AdError& e) { m.keepRewarded(ad, e); }));
}

void AdsManager::keepRewarded(ob::AdHandle ad, const ob::AdError& error) {
    if (error.failed() || !ad) {
        isShowRewardedVideo = false;  // the request ends here; the next one loads again
        return;
    }
    ob::AdsSdk& sdk = ob::ads::sdk();
    // The ad shown last is still held at this point and is released when its successor arrives.
    if (rewardBasedVideo && rewardBasedVideo != ad) sdk.destroyAd(rewardBasedVideo);
    rewardBasedVideo = ad;
    ob::FullScreenEvents events;  // paid, impression, clicked and opened need nothing
    // Closing opens the gate for the next request whether or not a reward was earned.
    events.closed = onMainThread<>([](AdsManager&) { isShowRewardedVideo = false; });
    events.failedToShow = onMainThread<const ob::AdError&>(
        [](AdsManager& m, const ob::AdError& e) { m.rewardedFailedToShow(e); });
    // Must come before the ad is shown: a missed close event would leave the flag set and turn
    // later requests away.
    sdk.setFullScreenEvents(ad, std::move(events));
    if (isShowRewardedVideo) CheckForAdmobRewardedVideo();
}

void AdsManager::rewardedFailedToShow(const ob::AdError& error) {
    ob::log::warning("rewarded ad failed to show: ", error.message);
    ob::gameTime().setTimeScale(1.0f);
    isShowRewardedVideo = false;
}

void AdsManager::CheckForAdmobRewardedVideo() {
    ob::AdsSdk& sdk = ob::ads::sdk();
    // This is also a registered operation, so a call may come with no request pending. After a
    // successful show the flag stays set until the closed or failedToShow event clears it.
    if (!rewardBasedVideo || !sdk.canShow(rewardBasedVideo) || !isShowRewardedVideo) return;
    // The content of the reward is ignored. The flag is left alone here, since the ad's own events
    // end the request.
    sdk.showRewarded(rewardBasedVideo, onMainThread<const ob::Reward&>([](AdsManager& m, const ob::Reward&) {
                         if (!m.onRewardEarned.empty()) m.onRewardEarned.invoke();
                     }));
    ob::trace::emit("ads show rewarded");
}

void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) {
        ob::ads::sdk().destroyAd(rewardBasedVideo);
        // Clearing the handle keeps later canShow and destroyAd calls off the dead ad. A request
        // under way is not cancelled: its flag stays set and its load goes on.
        rewardBasedVideo = {};
    }
}

// --- registry ---

void AdsManager::resetStaticsForTests() {
    // Only statics are reset: a manager still alive keeps its ad handles, and Instance can find
    // and register it again.
    _instance = nullptr;
    BannerAtTop = false;
    isShowRewardedVideo = false;
    isAdmobInit = false;
}

void AdsManager::registerType() {
    using M = AdsManager;
    // The ad handles, showAdmobInsterstitial and the static flags are left out, so the registry
    // does not describe them.
    ob::registerComponent<M>("AdsManager")
        .field("IsAlreadyPaused", &M::IsAlreadyPaused)
        .field("getValue", &M::getValue)
        .field("onRewardEarned", &M::onRewardEarned)
        .operation("showBanner", &M::showBanner)
        .operation("hideBanner", &M::hideBanner)
        .operation("showRectangularBanner", &M::showRectangularBanner)
        .operation("hideRectangularBanner", &M::hideRectangularBanner)
        .operation("ShowInterstitail", &M::ShowInterstitail)
        .operation("HideAdmobInterstitial", &M::HideAdmobInterstitial)
        .operation("ShowAdmobRewardedVideoAds", &M::ShowAdmobRewardedVideoAds)
        .operation("CheckForAdmobRewardedVideo", &M::CheckForAdmobRewardedVideo)
        .operation("RequestRewardBasedVideo", &M::RequestRewardBasedVideo)
        .operation("initAdmobBanner", &M::initAdmobBanner)
        .operation("initAdmobRectangularBanner", &M::initAdmobRectangularBanner)
        .operation("initAdmobInterstitial", &M::initAdmobInterstitial);
}
