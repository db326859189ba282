#pragma once
// An SDK for tests and headless runs: it answers at once on the calling thread, or never.
#include "engine/platform/ads/ads_sdk_model.h"

namespace ob {

struct NullAdsDef {
    /// True: every answer is given synchronously, inside the call that asked for it. False (default):
    /// nothing is ever answered, so the SDK never finishes initialising and no ad ever loads.
    bool answers = false;
};

class NullAdsSdk final : public AdsSdkModel {
public:
    explicit NullAdsSdk(const NullAdsDef& def = {}) : answers_(def.answers) {}

protected:
    void schedule(int delayMs, std::function<void()> job) override;

private:
    bool answers_;
};

}  // namespace ob
