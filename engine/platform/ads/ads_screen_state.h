#pragma once
// What a stand-in SDK is showing, as plain data, and the hook an overlay drawer implements. The null
// and simulated SDKs draw nothing themselves: a drawer (AdsOverlayUi in ads_overlay_ui.h) polls the state
// each frame, draws each visible item as a clearly labelled test ad, and wires its close buttons to
// AdsSdkModel::closeFullScreen() and dismissConsentForm().
#include <string>
#include <vector>

#include "engine/platform/ads/ads_types.h"

namespace ob {

enum class FullScreenKind { Interstitial, Rewarded };

struct AdsScreenState {
    struct Banner {
        BannerHandle handle;
        std::string unitId;
        BannerSize size = BannerSize::Standard;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;  ///< the load has finished
        bool hidden = false;  ///< hidden by the game
        /// On screen: loaded and not hidden.
        bool visible() const { return loaded && !hidden; }
    };
    /// Every banner view that exists, in creation order.
    std::vector<Banner> banners;

    /// The full-screen ad on screen, if any.
    bool fullScreenShowing = false;
    FullScreenKind fullScreenKind = FullScreenKind::Interstitial;
    AdHandle fullScreenAd;
    std::string fullScreenUnitId;

    bool consentFormShowing = false;

    /// The first visible banner of this size, or nullptr.
    const Banner* visibleBanner(BannerSize size) const {
        for (const Banner& b : banners)
            if (b.size == size && b.visible()) return &b;
        return nullptr;
    }
};

/// Implemented by whatever draws the stand-in ads on top of the game.
class AdsOverlay {
public:
    virtual ~AdsOverlay() = default;
    /// Draws `state` for this frame (main thread). The state is a copy; keep nothing of it.
    virtual void drawAds(const AdsScreenState& state) = 0;
};

}  // namespace ob
