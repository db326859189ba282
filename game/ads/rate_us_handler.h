#pragma once
// The rate-us screen: star rows of the rate-us and thank-you panels, a rating broadcast to every
// enabled handler, and the store page and feedback mail links. Nothing about the rating is kept
// beyond the run.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class RateUsHandler;

/// A notification without arguments; each subscriber is a live handler, called in subscription order.
class RatingGivenEvent {
public:
    void add(RateUsHandler& handler);
    void remove(RateUsHandler& handler);
    bool empty() const;
    /// Calls RatingGivenEventObject on every subscriber still alive.
    void operator()() const;

private:
    std::vector<ob::Ref<RateUsHandler>> handlers_;
};

class RateUsHandler : public ob::Component {
public:
    /// Number of stars of the thank-you panel.
    static constexpr int kThanksStars = 5;

    /// Filled-star objects of the rate-us panel, in star order.
    std::vector<ob::Ref<ob::GameObject>> starsObjRateUs;
    /// The five filled-star objects of the thank-you panel, in star order.
    std::vector<ob::Ref<ob::GameObject>> starsObjThanksForRating;
    /// Every enabled handler is subscribed.
    static RatingGivenEvent OnRatingGiven;
    /// The last rating given in this run (not saved).
    static int NumOfStarsGiven;

    void onEnable() override;
    void onDisable() override;

    /// Star button n (1..5): fills the stars before it, records n and tells every enabled handler.
    void NumberOfStarsClick(int NumOfStarsToBeGiven);
    /// Shows exactly NumOfStarsGiven stars on the thank-you panel.
    void RatingGivenEventObject();
    /// Opens the app's page in the store (host from the platform settings).
    void RateUsNowClick();
    /// Feedback button: SendEmail.
    void GiveFeedbackClick();
    /// Opens a feedback mail to the address of the platform settings.
    void SendEmail();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    /// Form-encodes `URL` with spaces as "%20" (see my_escape_url.h).
    static std::string MyEscapeURL(const std::string& URL);
};
