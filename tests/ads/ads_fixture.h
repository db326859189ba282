#pragma once
// An engine on a stepped clock with the game types registered and a simulated ads SDK installed. The
// SDK's answers wait (long delays) until settle() hands them out on its worker thread and runs a frame,
// in which the main thread handles them: no sleeps anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/platform/ads/simulated_ads_sdk.h"
#include "engine/reflect/registry.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/register_game_types.h"

namespace adstest {

/// Counts the calls of its bound operation.
struct RewardProbe : ob::Component {
    int hits = 0;
    void Grant() { ++hits; }
};

inline ob::PlatformSettings testSettings() {
    ob::PlatformSettings s;
    s.bannerId = "unit/banner";
    s.mediumRectangleId = "unit/rectangle";
    s.interstitialId = "unit/interstitial";
    s.rewardedId = "unit/rewarded";
    return s;
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        registerGameTypes();
        static bool probeRegistered = false;
        if (!probeRegistered) {
            probeRegistered = true;
            ob::registerComponent<RewardProbe>("AdsTestRewardProbe").operation("Grant", &RewardProbe::Grant);
        }
        engine.useSteppedClock();
        AdsManager::resetStaticsForTests();
        AdInitialization::resetStaticsForTests();
        ob::setPlatformSettings(testSettings());
        ob::SimulatedAdsDef def;
        def.initDelayMs = def.loadDelayMs = def.showDelayMs = def.closeDelayMs = 60'000;
        sdk = std::make_unique<ob::SimulatedAdsSdk>(def);
        ob::ads::setSdk(sdk.get());
        ob::ads::pauseEngineWhileCovered(*sdk, engine);
    }
    ~AdsTest() override { ob::ads::setSdk(nullptr); }

    void frames(int n) { engine.stepFrames(n, 1.0 / 60.0); }
    /// Every pending SDK answer (on the SDK's thread), then one frame for the main thread to run them.
    void settle() {
        sdk->deliverPendingNow();
        frames(1);
    }

    /// The scene's ad settings and manager, started (its first frame) but the SDK not yet answered.
    AdsManager& createManager() {
        engine.createObject("AdSettings").addComponent<AdInitialization>();
        AdsManager& m = engine.createObject("AdsManager").addComponent<AdsManager>();
        frames(1);
        return m;
    }
    /// As createManager, with the SDK initialised and the first interstitial loaded.
    AdsManager& readyManager() {
        AdsManager& m = createManager();
        settle();  // initialised: the views are made and the interstitial load starts
        settle();  // the loads answer
        return m;
    }

    float timeScale() const { return engine.time().timeScale(); }
    ob::AdsScreenState screen() const { return sdk->screenState(); }

    ob::Engine engine;
    std::unique_ptr<ob::SimulatedAdsSdk> sdk;  // stopped before the engine goes
};

}  // namespace adstest
