#pragma once
// The bookkeeping shared by the stand-in SDKs: which banner views and ads exist, what is on screen,
// what is told to fail, and the order of the callbacks. A subclass decides only when and on which thread
// the answers are delivered (schedule). Thread-safe: the game calls in on the main thread while answers
// run on the delivering thread.
#include <map>
#include <mutex>

#include "engine/platform/ads/ads_screen_state.h"
#include "engine/platform/ads/ads_sdk.h"

namespace ob {

class AdsSdkModel : public AdsSdk {
public:
    /// How often the game has asked for things; for tests.
    struct Counts {
        int initializeCalls = 0;
        int interstitialLoads = 0;
        int rewardedLoads = 0;
        int presentations = 0;  ///< full-screen ads put on screen
    };

    // --- AdsSdk ---
    void initialize(InitDone done) override;
    void setAppPauseOnBackground(bool pause) override;
    void setAppCoveredHandler(std::function<void(bool covered)> handler) override;
    BannerHandle createBanner(const BannerDef& def) override;
    void loadBanner(BannerHandle banner) override;
    void showBanner(BannerHandle banner) override;
    void hideBanner(BannerHandle banner) override;
    void destroyBanner(BannerHandle banner) override;
    void loadInterstitial(const std::string& unitId, AdLoaded done) override;
    void loadRewarded(const std::string& unitId, AdLoaded done) override;
    void setFullScreenEvents(AdHandle ad, FullScreenEvents events) override;
    bool canShow(AdHandle ad) const override;
    void showInterstitial(AdHandle ad) override;
    void showRewarded(AdHandle ad, RewardEarned earned) override;
    void destroyAd(AdHandle ad) override;
    void requestConsentInfoUpdate(const ConsentRequest& request, ConsentDone done) override;
    bool isConsentFormAvailable() const override;
    ConsentStatus consentStatus() const override;
    void loadConsentForm(ConsentFormLoaded done) override;
    void showConsentForm(ConsentFormHandle form, ConsentDone dismissed) override;

    // --- the stand-in's own controls ---
    /// A copy of what is on screen now.
    AdsScreenState screenState() const;
    /// Hands the current state to a drawer (main thread, once per frame).
    void drawOverlay(AdsOverlay& overlay) const { overlay.drawAds(screenState()); }
    /// The full-screen ad's close button: the reward (rewarded ads), `closed`, then the app is
    /// uncovered. Nothing happens when no full-screen ad is up. Any thread.
    void closeFullScreen();
    /// The consent form's close button: consent becomes Obtained, then `dismissed` runs.
    void dismissConsentForm();
    /// Loads of banners, interstitials and rewarded ads fail ("No fill") while set.
    void setFailLoads(bool fail);
    /// Presentations fail (failedToShow) while set.
    void setFailShows(bool fail);
    /// What the consent service will answer; the form loads only when `formAvailable`.
    void setConsent(ConsentStatus status, bool formAvailable);
    /// Consent-information updates fail while set.
    void setFailConsentUpdate(bool fail);
    /// What a rewarded ad grants. Default: 10 "coins".
    void setReward(Reward reward);
    bool initialized() const;
    bool appPauseOnBackground() const;
    Counts counts() const;

protected:
    /// Delays of the answers, in milliseconds; a subclass sets them.
    struct Delays {
        int init = 0;
        int load = 0;
        int show = 0;       ///< from the show call to `opened` (or `failedToShow`)
        int close = 0;      ///< from the close button to `closed`
        int autoClose = 0;  ///< > 0: a shown full-screen ad closes by itself after this long
    };

    /// Runs `job` after about `delayMs` milliseconds on the delivering thread, or drops it (an SDK that
    /// never answers). Called with the model's lock not held.
    virtual void schedule(int delayMs, std::function<void()> job) = 0;

    Delays delays_;

private:
    struct AdRecord {
        FullScreenKind kind = FullScreenKind::Interstitial;
        std::string unitId;
        bool shown = false;
        FullScreenEvents events;
        RewardEarned earned;
    };

    void loadFullScreen(FullScreenKind kind, const std::string& unitId, AdLoaded done);
    void present(AdHandle ad, FullScreenKind kind, RewardEarned earned);
    void finishPresentation(AdHandle ad);
    std::uint64_t newId() { return nextId_++; }

    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    bool initialized_ = false;
    bool pauseOnBackground_ = false;
    std::function<void(bool)> coveredHandler_;
    bool failLoads_ = false;
    bool failShows_ = false;
    std::map<std::uint64_t, AdsScreenState::Banner> banners_;
    std::map<std::uint64_t, AdRecord> ads_;
    AdHandle showing_;            // committed to the screen by a show call
    bool onScreen_ = false;       // its presentation has been delivered
    bool showingCovers_ = false;  // the app was told it is covered by the ad on screen
    Reward reward_{"coins", 10};
    ConsentStatus consent_ = ConsentStatus::NotRequired;
    bool formAvailable_ = false;
    bool failConsentUpdate_ = false;
    bool consentFormShowing_ = false;
    ConsentDone consentDismissed_;
    Counts counts_;
};

}  // namespace ob
