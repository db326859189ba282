#pragma once
// Our banners have no animation clips: this plays the keyframe calls such a clip would make, at fixed
// real-time offsets after the banner appears (real time, so a stopped game does not stall its banner).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/reflect/action.h"

class BannerKeyframes : public ob::Component {
public:
    /// Seconds after each enabling at which `onKeyframe` runs, in increasing order.
    std::vector<float> times;
    ob::Response onKeyframe;

    void onEnable() override;

    static void registerType();

private:
    ob::Routine play();
};
