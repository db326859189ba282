#pragma once
// On each damage-direction indicator of the HUD: switches it off again a moment after it is shown, so
// the next hit finds a free one.
#include "engine/core/component.h"
#include "engine/core/routine.h"

class DamageIndicatorTimer : public ob::Component {
public:
    /// Seconds of scaled time it stays on.
    float showTime = 0.6f;
    void onEnable() override;
    static void registerType();

private:
    ob::Routine hideLater();
};
