/*
 * Handles the rate-us screen: a star click lights stars, stores the rating in a static and
 * broadcasts it, and the subscribed handlers redraw their thank-you rows from that static.
 * Handlers subscribe in onEnable and leave in onDisable. The store and feedback buttons build an
 * address from the platform settings and hand it to the platform to open.
 */
#include "game/ads/rate_us_handler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/ads/open_url.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/reflect/registry.h"
#include "game/ads/my_escape_url.h"

RatingGivenEvent RateUsHandler::OnRatingGiven;
int RateUsHandler::NumOfStarsGiven = 0;

void RatingGivenEvent::add(RateUsHandler& handler) { handlers_.emplace_back(&handler); }

void RatingGivenEvent::remove(RateUsHandler& handler) {
    // Dead references are dropped too, so they do not pile up in the list.
    std::erase_if(handlers_, [&](const ob::Ref<RateUsHandler>& h) { return h.get() == &handler || !h; });
}

bool RatingGivenEvent::empty() const {
    return std::none_of(handlers_.begin(), handlers_.end(),
                        [](const ob::Ref<RateUsHandler>& h) { return bool(h); });
}

void RatingGivenEvent::operator()() const {
    // A response may subscribe or unsubscribe handlers; work on a copy.
    const std::vector<ob::Ref<RateUsHandler>> handlers = handlers_;
    // The test is made just before the call, as an earlier response may have destroyed this
    // handler. One that was merely unsubscribed during the broadcast is still called.
    for (const ob::Ref<RateUsHandler>& h : handlers)
        if (h) h->RatingGivenEventObject();
}

namespace {
void setActive(const std::vector<ob::Ref<ob::GameObject>>& stars, std::size_t i, bool active) {
    // Star lists may be shorter than the rating or hold empty entries; those stars are skipped.
    if (i < stars.size() && stars[i]) stars[i]->setActive(active);
}
void open(const std::string& url) {
    if (ob::openUrl(url) == ob::OpenUrlStatus::Refused) ob::log::warning("address refused: \"", url, "\"");
}
}  // namespace

void RateUsHandler::onEnable() { OnRatingGiven.add(*this); }

void RateUsHandler::onDisable() { OnRatingGiven.remove(*this); }

void RateUsHandler::NumberOfStarsClick(int NumOfStarsToBeGiven) {
    // Lights the n - 1 stars before the clicked one: for 4, indexes 0 to 2; for 1, none.
    for (int i = 0; i <= NumOfStarsToBeGiven - 2; ++i) {
        setActive(starsObjRateUs, std::size_t(i), true);
        setActive(starsObjThanksForRating, std::size_t(i), true);
    }
    // Must be stored before the broadcast, because the handlers read it in RatingGivenEventObject.
    NumOfStarsGiven = NumOfStarsToBeGiven;
    if (!OnRatingGiven.empty()) OnRatingGiven();
}

void RateUsHandler::RatingGivenEventObject() {
    // Sets stars on and off, so a lower rating clears earlier ones: 3 lights indexes 0 to 2 and
    // turns off 3 and 4.
    for (int i = 0; i < kThanksStars; ++i)
        setActive(starsObjThanksForRating, std::size_t(i), i < NumOfStarsGiven);
}

void RateUsHandler::RateUsNowClick() {
    const ob::PlatformSettings& settings = ob::platformSettings();
    open(settings.storeHost + "/store/apps/details?id=" + MyEscapeURL(settings.applicationId));
}

void RateUsHandler::GiveFeedbackClick() { SendEmail(); }

void RateUsHandler::SendEmail() {
    const ob::PlatformSettings& settings = ob::platformSettings();
    const std::string subject = MyEscapeURL(settings.productName + " Rate Us FeedBack");
    const std::string body = MyEscapeURL("Write Your FeedBack Here");
    // The address comes from config: a "?", "&" or space in it must not start or split the query.
    std::string address = MyEscapeURL(settings.feedbackAddress);
    // Escaping turned "@" into "%40"; this restores it. A literal "%40" in the config has become
    // "%2540", which does not match and stays escaped.
    for (std::size_t at; (at = address.find("%40")) != std::string::npos;) address.replace(at, 3, "@");
    open("mailto:" + address + "?subject=" + subject + "&body=" + body);
}

// The leading :: selects the free function; without it the method would call itself without end.
std::string RateUsHandler::MyEscapeURL(const std::string& URL) { return ::MyEscapeURL(URL); }

void RateUsHandler::registerType() {
    ob::registerComponent<RateUsHandler>("RateUsHandler")
        .field("starsObjRateUs", &RateUsHandler::starsObjRateUs)
        .field("starsObjThanksForRating", &RateUsHandler::starsObjThanksForRating)
        .operation("NumberOfStarsClick", &RateUsHandler::NumberOfStarsClick)
        .operation("RateUsNowClick", &RateUsHandler::RateUsNowClick)
        .operation("GiveFeedbackClick", &RateUsHandler::GiveFeedbackClick)
        .operation("SendEmail", &RateUsHandler::SendEmail);
}
