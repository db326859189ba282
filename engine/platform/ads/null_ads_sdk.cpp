/*
 * Runs each job inside schedule(), ignoring the delay, or drops it.
 */
#include "engine/platform/ads/null_ads_sdk.h"

namespace ob {

void NullAdsSdk::schedule(int, std::function<void()> job) {
    if (answers_ && job) job();
}

}  // namespace ob
