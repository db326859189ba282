/*
 * Runs the consent dialogue as a chain of SDK callbacks: update the consent information, load a
 * form if one is available, show it while consent is required, and load again after it is
 * dismissed. The chain ends when consent is no longer required or at the first error, and no step
 * is retried. Callbacks go through onMainThread, so the steps run on the main thread.
 */
#include "game/ads/gdpr_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/main_thread_callback.h"
#include "engine/reflect/registry.h"

template <class... Args, class Fn>
std::function<void(Args...)> GDPRScript::onMainThread(Fn fn) {
    // Held as a Ref because the component may be destroyed while the SDK or the user takes time to
    // answer; the late callback is then dropped.
    ob::Ref<GDPRScript> self = this;
    return ob::ads::postToMainThread<Args...>(gameObject().engine()->mainThreadQueue(),
                                              [self, fn](Args... args) {
                                                  if (GDPRScript* g = self.get()) fn(*g, args...);
                                              });
}

void GDPRScript::onStart() {
    ob::ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    ob::ads::sdk().requestConsentInfoUpdate(
        request, onMainThread<const ob::AdError&>(
                     [](GDPRScript& g, const ob::AdError& error) { g.OnConsentInfoUpdated(error); }));
}

void GDPRScript::OnConsentInfoUpdated(const ob::AdError& error) {
    ob::log::error("OnConsentInfoUpdated-before error");
    if (error.failed()) {
        ob::log::error(error.message);
        return;
    }
    // With no form available the chain ends here without an error.
    if (ob::ads::sdk().isConsentFormAvailable()) LoadForm();
}

void GDPRScript::LoadForm() {
    ob::ads::sdk().loadConsentForm(onMainThread<ob::ConsentFormHandle, const ob::AdError&>(
        [](GDPRScript& g, ob::ConsentFormHandle form, const ob::AdError& error) {
            g.OnFormLoaded(form, error);
        }));
}

void GDPRScript::OnFormLoaded(ob::ConsentFormHandle form, const ob::AdError& error) {
    if (error.failed()) {
        ob::log::error(error.message);
        return;
    }
    // Kept even when it is not shown, so _consentForm may hold a form while consent is not
    // required.
    _consentForm = form;
    ob::AdsSdk& sdk = ob::ads::sdk();
    // This test ends the cycle of LoadForm and OnFormDismissed; without it the form would come
    // back after each dismissal.
    if (sdk.consentStatus() != ob::ConsentStatus::Required) return;
    sdk.showConsentForm(_consentForm, onMainThread<const ob::AdError&>(
                                          [](GDPRScript& g, const ob::AdError& e) { g.OnFormDismissed(e); }));
}

void GDPRScript::OnFormDismissed(const ob::AdError& error) {
    if (error.failed()) {
        ob::log::error(error.message);
        return;
    }
    LoadForm();  // shows it again only while consent is still required
}

void GDPRScript::registerType() { ob::registerComponent<GDPRScript>("GDPRScript"); }
