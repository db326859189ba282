// The consent component: the form is shown only while consent is required, and shown again after a
// dismissal only if it still is.
#include "ads_fixture.h"
#include "engine/core/log.h"
#include "game/ads/gdpr_script.h"

using namespace adstest;

namespace {

// The first two settings are what the SDK will report; formShown is the outcome expected from
// them. Only the row with consent required and a form available expects one.
struct ConsentCase {
    const char* name;
    ob::ConsentStatus status;
    bool formAvailable;
    bool formShown;
};

class Consent : public AdsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, TheFormIsShownOnlyWhileConsentIsRequired) {
    sdk->setConsent(GetParam().status, GetParam().formAvailable);
    // Made before the component so that messages from its start are captured too.
    ob::log::Capture log;
    engine.createObject("Consent").addComponent<GDPRScript>();
    frames(1);
    // Each answer sets off the next request, so the three steps need a settle each.
    for (int i = 0; i < 3; ++i) settle();  // update, form load, show
    EXPECT_TRUE(log.contains("OnConsentInfoUpdated-before error"));
    EXPECT_EQ(sdk->screenState().consentFormShowing, GetParam().formShown);
    if (!GetParam().formShown) return;

    // Dismissing turns the status from Required to Obtained. The component loads the form again
    // all the same, and the new status is what keeps it from being shown.
    sdk->dismissConsentForm();
    for (int i = 0; i < 3; ++i) settle();  // dismissed, form loaded again
    EXPECT_EQ(sdk->consentStatus(), ob::ConsentStatus::Obtained);
    EXPECT_FALSE(sdk->screenState().consentFormShowing) << "consent obtained: not shown again";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, Consent,
    ::testing::Values(ConsentCase{"Required", ob::ConsentStatus::Required, true, true},
                      ConsentCase{"RequiredWithoutAForm", ob::ConsentStatus::Required, false, false},
                      ConsentCase{"NotRequired", ob::ConsentStatus::NotRequired, true, false},
                      ConsentCase{"Obtained", ob::ConsentStatus::Obtained, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AFailedConsentUpdateIsLoggedAndNothingIsShown) {
    // This setup would show the form if the update succeeded, so only the failure can be what
    // holds it back.
    sdk->setConsent(ob::ConsentStatus::Required, true);
    sdk->setFailConsentUpdate(true);
    ob::log::Capture log;
    engine.createObject("Consent").addComponent<GDPRScript>();
    frames(1);
    for (int i = 0; i < 3; ++i) settle();
    EXPECT_FALSE(sdk->screenState().consentFormShowing);
    EXPECT_TRUE(log.contains("consent information could not be updated"));
}

}  // namespace
