#pragma once
// The values that pass between the game and an ads SDK: handles, positions, errors, rewards, consent
// and the callbacks. Callbacks may arrive on an SDK thread; whoever receives them marshals them.
#include <cstdint>
#include <functional>
#include <string>

namespace ob {

/// A loaded full-screen ad (interstitial or rewarded). Ids are never reused, so a handle kept after its
/// ad was destroyed simply names nothing. Default: none.
struct AdHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AdHandle&) const = default;
};

/// A banner view (standard or medium rectangle). Default: none.
struct BannerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const BannerHandle&) const = default;
};

/// A loaded consent form. Default: none.
struct ConsentFormHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ConsentFormHandle&) const = default;
};

/// Standard is the 320 × 50 dp phone banner, MediumRectangle the 300 × 250 dp one.
enum class BannerSize { Standard, MediumRectangle };

/// Where a banner view sits on the screen (inside the safe area).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// What an SDK call reports. code 0 means no error.
struct AdError {
    int code = 0;
    std::string message;
    bool failed() const { return code != 0; }
};

/// A banner view to create: its ad unit, size and place.
struct BannerDef {
    std::string unitId;
    BannerSize size = BannerSize::Standard;
    AdPosition position = AdPosition::Bottom;
};

/// What a rewarded ad grants, as the ad unit is set up on the SDK's side.
struct Reward {
    std::string type;
    int amount = 0;
};

/// Consent as the SDK's consent service knows it.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentRequest {
    /// Marks the user as under the age of consent.
    bool tagForUnderAgeOfConsent = false;
};

using InitDone = std::function<void()>;
/// A load answer: the ad and no error, or no ad and the error.
using AdLoaded = std::function<void(AdHandle ad, const AdError& error)>;
using RewardEarned = std::function<void(const Reward& reward)>;
/// A consent answer; error.code 0 on success.
using ConsentDone = std::function<void(const AdError& error)>;
using ConsentFormLoaded = std::function<void(ConsentFormHandle form, const AdError& error)>;

/// The events of one full-screen ad. Any may be empty.
struct FullScreenEvents {
    std::function<void()> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToShow;
};

}  // namespace ob
