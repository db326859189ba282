/*
 * Keeps banners and full-screen ads in maps keyed by id and delivers its answers through jobs
 * handed to schedule(). The lock mutex_ is held only around state: callbacks are copied or moved
 * out first and run after it is released, so they may call straight back into the model. A
 * full-screen ad passes from its load to present(), which reserves showing_, then to a job that
 * sets onScreen_, and ends in finishPresentation(), which frees the slot for the next ad.
 */
#include "engine/platform/ads/ads_sdk_model.h"

#include <utility>

namespace ob {

namespace {
// Codes as the phone SDKs use them, so log lines read the same.
const AdError kNoFill{3, "No fill."};
const AdError kShowFailed{1, "The ad could not be shown."};
const AdError kConsentUpdateFailed{2, "The consent information could not be updated."};
const AdError kNoConsentForm{4, "No consent form is available."};
}  // namespace

// --- start-up ---

void AdsSdkModel::initialize(InitDone done) {
    {
        std::lock_guard lock(mutex_);
        ++counts_.initializeCalls;
    }
    // Scheduled after the lock is released: mutex_ is not recursive, and a subclass may run the
    // job at once on this thread, where it locks again.
    schedule(delays_.init, [this, done = std::move(done)] {
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
        }
        if (done) done();
    });
}

void AdsSdkModel::setAppPauseOnBackground(bool pause) {
    std::lock_guard lock(mutex_);
    pauseOnBackground_ = pause;
}

void AdsSdkModel::setAppCoveredHandler(std::function<void(bool covered)> handler) {
    std::lock_guard lock(mutex_);
    coveredHandler_ = std::move(handler);
}

// --- banner views ---

BannerHandle AdsSdkModel::createBanner(const BannerDef& def) {
    std::lock_guard lock(mutex_);
    // Banners, ads and consent forms draw ids from one counter, which has no guard of its own, so
    // newId() needs mutex_ held.
    BannerHandle h{newId()};
    AdsScreenState::Banner& b = banners_[h.id];
    b.handle = h;
    b.unitId = def.unitId;
    b.size = def.size;
    b.position = def.position;
    return h;
}

void AdsSdkModel::loadBanner(BannerHandle banner) {
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        if (!banners_.count(banner.id)) return;
        fail = failLoads_;
    }
    if (fail) return;  // a banner that gets no fill simply stays empty
    schedule(delays_.load, [this, banner] {
        std::lock_guard lock(mutex_);
        // Looked up again by id, because the banner may have been destroyed while the answer was
        // pending.
        if (auto it = banners_.find(banner.id); it != banners_.end()) it->second.loaded = true;
    });
}

void AdsSdkModel::showBanner(BannerHandle banner) {
    std::lock_guard lock(mutex_);
    if (auto it = banners_.find(banner.id); it != banners_.end()) it->second.hidden = false;
}

void AdsSdkModel::hideBanner(BannerHandle banner) {
    std::lock_guard lock(mutex_);
    if (auto it = banners_.find(banner.id); it != banners_.end()) it->second.hidden = true;
}

void AdsSdkModel::destroyBanner(BannerHandle banner) {
    std::lock_guard lock(mutex_);
    banners_.erase(banner.id);
}

// --- full-screen ads ---

void AdsSdkModel::loadInterstitial(const std::string& unitId, AdLoaded done) {
    loadFullScreen(FullScreenKind::Interstitial, unitId, std::move(done));
}

void AdsSdkModel::loadRewarded(const std::string& unitId, AdLoaded done) {
    loadFullScreen(FullScreenKind::Rewarded, unitId, std::move(done));
}

void AdsSdkModel::loadFullScreen(FullScreenKind kind, const std::string& unitId, AdLoaded done) {
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        ++(kind == FullScreenKind::Interstitial ? counts_.interstitialLoads : counts_.rewardedLoads);
        // The outcome is fixed when the load is asked for; a later setFailLoads() changes only
        // later loads. The count above includes loads that fail.
        fail = failLoads_;
    }
    schedule(delays_.load, [this, kind, unitId, fail, done = std::move(done)] {
        if (fail) {
            if (done) done(AdHandle{}, kNoFill);
            return;
        }
        AdHandle ad;
        {
            std::lock_guard lock(mutex_);
            // The id is taken on delivery, so a failed load uses none up and ids follow the order
            // of answers, not of requests.
            ad.id = newId();
            AdRecord& r = ads_[ad.id];
            r.kind = kind;
            r.unitId = unitId;
        }
        if (done) done(ad, AdError{});
    });
}

// Set the events before showing the ad: present() copies them for opened, impression and
// failedToShow. The closing step reads the record again, so a later change still reaches closed.
void AdsSdkModel::setFullScreenEvents(AdHandle ad, FullScreenEvents events) {
    std::lock_guard lock(mutex_);
    if (auto it = ads_.find(ad.id); it != ads_.end()) it->second.events = std::move(events);
}

bool AdsSdkModel::canShow(AdHandle ad) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(ad.id);
    // True means loaded and not yet used. A show can still fail while another ad holds showing_ or
    // failShows_ is set.
    return it != ads_.end() && !it->second.shown;
}

void AdsSdkModel::showInterstitial(AdHandle ad) { present(ad, FullScreenKind::Interstitial, {}); }

void AdsSdkModel::showRewarded(AdHandle ad, RewardEarned earned) {
    present(ad, FullScreenKind::Rewarded, std::move(earned));
}

void AdsSdkModel::present(AdHandle ad, FullScreenKind kind, RewardEarned earned) {
    FullScreenEvents events;
    bool ok = false;
    {
        std::lock_guard lock(mutex_);
        auto it = ads_.find(ad.id);
        if (it == ads_.end() || it->second.kind != kind) return;  // nothing to report to
        AdRecord& r = it->second;
        events = r.events;
        // With ads 5 and 6 loaded, showing 5 sets showing_ to 5. Showing 6 before 5 has closed
        // makes ok false, so 6 is used up and gets failedToShow with code 1.
        ok = !r.shown && !showing_ && !failShows_;
        // A presentation that fails uses the ad up as well; the game loads a new one.
        r.shown = true;
        if (ok) {
            r.earned = std::move(earned);
            // Reserved now rather than on delivery, so a second show call during the delay cannot
            // claim the screen too.
            showing_ = ad;
        }
    }
    if (!ok) {
        schedule(delays_.show, [events] {
            if (events.failedToShow) events.failedToShow(kShowFailed);
        });
        return;
    }
    schedule(delays_.show, [this, ad, events] {
        std::function<void(bool)> handler;
        {
            std::lock_guard lock(mutex_);
            if (showing_ != ad) return;
            onScreen_ = true;
            // Remembered for this presentation, so the covered and uncovered calls stay paired
            // even if the pause setting changes while the ad is up.
            showingCovers_ = pauseOnBackground_;
            if (showingCovers_) handler = coveredHandler_;
            ++counts_.presentations;
        }
        if (handler) handler(true);
        if (events.opened) events.opened();
        if (events.impression) events.impression();
        // The timer names its ad. If ad 5 is closed by hand and ad 6 is up when 5's timer fires,
        // the ids differ and 6 stays open.
        if (delays_.autoClose > 0) schedule(delays_.autoClose, [this, ad] { finishPresentation(ad); });
    });
}

void AdsSdkModel::closeFullScreen() {
    // An empty handle closes whichever ad is on screen when the job runs.
    schedule(delays_.close, [this] { finishPresentation(AdHandle{}); });
}

void AdsSdkModel::finishPresentation(AdHandle ad) {
    FullScreenEvents events;
    RewardEarned earned;
    Reward reward;
    std::function<void(bool)> handler;
    {
        std::lock_guard lock(mutex_);
        // An ad that is reserved but not yet delivered cannot be closed, and a second close finds
        // showing_ empty, so the callbacks below run once per presentation.
        if (!showing_ || !onScreen_ || (ad && ad != showing_)) return;
        // The record may have been erased by destroyAd() while the ad was up. The slot is still
        // freed and the app uncovered, but no reward or closed is reported.
        if (auto it = ads_.find(showing_.id); it != ads_.end()) {
            events = it->second.events;
            if (it->second.kind == FullScreenKind::Rewarded) earned = std::move(it->second.earned);
        }
        if (showingCovers_) handler = coveredHandler_;
        reward = reward_;
        // Cleared before the callbacks run, so that closed can show the next ad straight away.
        showing_ = {};
        onScreen_ = false;
        showingCovers_ = false;
    }
    if (earned) earned(reward);
    if (events.closed) events.closed();
    if (handler) handler(false);
}

void AdsSdkModel::destroyAd(AdHandle ad) {
    std::lock_guard lock(mutex_);
    ads_.erase(ad.id);
}

// --- consent ---

void AdsSdkModel::requestConsentInfoUpdate(const ConsentRequest&, ConsentDone done) {
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        fail = failConsentUpdate_;
    }
    // Success leaves consent_ as it was; only setConsent() and dismissing the form change it.
    schedule(delays_.load, [fail, done = std::move(done)] {
        if (done) done(fail ? kConsentUpdateFailed : AdError{});
    });
}

bool AdsSdkModel::isConsentFormAvailable() const {
    std::lock_guard lock(mutex_);
    return formAvailable_;
}

ConsentStatus AdsSdkModel::consentStatus() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

void AdsSdkModel::loadConsentForm(ConsentFormLoaded done) {
    ConsentFormHandle form;
    {
        std::lock_guard lock(mutex_);
        // Availability is decided at the call. Without a form the id stays 0, which the job below
        // turns into the kNoConsentForm error.
        if (formAvailable_) form.id = newId();
    }
    schedule(delays_.load, [form, done = std::move(done)] {
        if (done) done(form, form ? AdError{} : kNoConsentForm);
    });
}

void AdsSdkModel::showConsentForm(ConsentFormHandle form, ConsentDone dismissed) {
    // Only a zero id is refused; other ids are not looked up.
    if (!form) {
        schedule(delays_.show, [dismissed = std::move(dismissed)] {
            if (dismissed) dismissed(kNoConsentForm);
        });
        return;
    }
    schedule(delays_.show, [this, dismissed = std::move(dismissed)] {
        std::lock_guard lock(mutex_);
        consentFormShowing_ = true;
        // Kept until dismissConsentForm() delivers it; showing the form does not answer the
        // caller.
        consentDismissed_ = dismissed;
    });
}

void AdsSdkModel::dismissConsentForm() {
    schedule(delays_.close, [this] {
        ConsentDone dismissed;
        {
            std::lock_guard lock(mutex_);
            // A repeated close finds the flag already cleared and neither touches the consent nor
            // answers twice.
            if (!consentFormShowing_) return;
            consentFormShowing_ = false;
            consent_ = ConsentStatus::Obtained;
            dismissed = std::move(consentDismissed_);
        }
        if (dismissed) dismissed(AdError{});
    });
}

// --- controls ---

AdsScreenState AdsSdkModel::screenState() const {
    std::lock_guard lock(mutex_);
    AdsScreenState s;
    for (const auto& [id, b] : banners_) s.banners.push_back(b);  // ids grow: creation order
    // An ad whose show is still pending is not reported, since only delivery sets onScreen_.
    if (onScreen_) {
        s.fullScreenShowing = true;
        s.fullScreenAd = showing_;
        if (auto it = ads_.find(showing_.id); it != ads_.end()) {
            s.fullScreenKind = it->second.kind;
            s.fullScreenUnitId = it->second.unitId;
        }
    }
    s.consentFormShowing = consentFormShowing_;
    return s;
}

void AdsSdkModel::setFailLoads(bool fail) {
    std::lock_guard lock(mutex_);
    failLoads_ = fail;
}

void AdsSdkModel::setFailShows(bool fail) {
    std::lock_guard lock(mutex_);
    failShows_ = fail;
}

void AdsSdkModel::setConsent(ConsentStatus status, bool formAvailable) {
    std::lock_guard lock(mutex_);
    consent_ = status;
    formAvailable_ = formAvailable;
}

void AdsSdkModel::setFailConsentUpdate(bool fail) {
    std::lock_guard lock(mutex_);
    failConsentUpdate_ = fail;
}

void AdsSdkModel::setReward(Reward reward) {
    std::lock_guard lock(mutex_);
    // Read when the ad closes, so a change made while a rewarded ad is up applies to that ad.
    reward_ = std::move(reward);
}

bool AdsSdkModel::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool AdsSdkModel::appPauseOnBackground() const {
    std::lock_guard lock(mutex_);
    return pauseOnBackground_;
}

AdsSdkModel::Counts AdsSdkModel::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

}  // namespace ob
