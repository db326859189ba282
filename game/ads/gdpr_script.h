#pragma once
// Optional consent component: asks the ads SDK's consent service for the user's consent before its
// first frame and shows the consent form while consent is required. Errors are logged; the game goes on.
#include <functional>

#include "engine/core/component.h"
#include "engine/platform/ads/ads_types.h"

class GDPRScript : public ob::Component {
public:
    /// The form loaded from the consent service, or none.
    ob::ConsentFormHandle _consentForm;

    /// Requests a consent-information update (the user is not under the age of consent).
    void onStart() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    void OnConsentInfoUpdated(const ob::AdError& error);
    /// Loads the form and shows it while consent is required.
    void LoadForm();
    void OnFormLoaded(ob::ConsentFormHandle form, const ob::AdError& error);
    void OnFormDismissed(const ob::AdError& error);
    template <class... Args, class Fn>
    std::function<void(Args...)> onMainThread(Fn fn);
};
