#include "engine/platform/ads/ads_sdk.h"

#include "engine/core/engine.h"
#include "engine/platform/ads/null_ads_sdk.h"

namespace ob::ads {

namespace {
AdsSdk* installed = nullptr;

AdsSdk& builtIn() {
    static NullAdsSdk sdk;
    return sdk;
}
}  // namespace

AdsSdk& sdk() { return installed ? *installed : builtIn(); }

void setSdk(AdsSdk* sdk) { installed = sdk; }

void pauseEngineWhileCovered(AdsSdk& sdk, Engine& engine) {
    std::weak_ptr<MainThreadQueue> queue = engine.mainThreadQueue();
    Engine* target = &engine;
    sdk.setAppCoveredHandler([queue, target](bool covered) {
        // Only the engine drains its queue, so work posted while the engine goes away never runs.
        if (std::shared_ptr<MainThreadQueue> q = queue.lock())
            q->post([target, covered] { target->sendAppPause(covered); });
    });
}

}  // namespace ob::ads
