/*
 * Publishes a scene's ad unit ids through a static reference and fills the gaps from the platform
 * settings. onCreate does the process-wide setup once and the rest for each component, so the
 * newest one replaces the earlier one as the source of ids.
 */
#include "game/ads/ad_initialization.h"

#include "engine/core/engine.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/reflect/registry.h"
#include "game/ads/ads_manager.h"

ob::Ref<AdInitialization> AdInitialization::instance;
bool AdInitialization::once = false;

namespace {
void fillIfEmpty(std::string& id, const std::string& fromSettings) {
    // An id that is already set wins over the settings.
    if (id.empty()) id = fromSettings;
}
}  // namespace

void AdInitialization::onCreate() {
    // Later components leave the time scale and the banner position as they find them.
    if (!once) {
        ob::gameTime().setTimeScale(1.0f);
        AdsManager::BannerAtTop = true;
        once = true;
    }
    instance = this;
    const ob::PlatformSettings& s = ob::platformSettings();
    fillIfEmpty(BannerId, s.bannerId);
    fillIfEmpty(AdmobRectangleBannerID, s.mediumRectangleId);
    fillIfEmpty(InterstitialId, s.interstitialId);
    fillIfEmpty(admobRewardedVideoID, s.rewardedId);
}

void AdInitialization::resetStaticsForTests() {
    instance = nullptr;
    once = false;
}

void AdInitialization::registerType() {
    using A = AdInitialization;
    ob::registerComponent<A>("AdInitialization")
        .field("BannerId", &A::BannerId)
        .field("AdmobRectangleBannerID", &A::AdmobRectangleBannerID)
        .field("InterstitialId", &A::InterstitialId)
        .field("admobRewardedVideoID", &A::admobRewardedVideoID);
}
