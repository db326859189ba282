#pragma once
// The stars-appearing animation of a level button's stars panel: each time it is enabled, its stars
// show one after another, each growing from nothing to full size. Runs on real time, so it plays while
// the game's time is stopped. The mission-selection screen enables it; scene data leaves it disabled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class StarsAppearAnimation : public ob::Component {
public:
    /// The star objects, in the order they appear.
    std::vector<ob::Ref<ob::GameObject>> stars;
    /// Real seconds between the start of one star and the next (>= 0).
    float stepSeconds = 0.25f;
    /// Real seconds a star takes to grow to full size (>= 0; 0 shows it at once).
    float popSeconds = 0.2f;

    /// Hides the stars and plays the animation from the start.
    void onEnable() override;
    /// Leaves every star shown at full size.
    void onDisable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::Routine play();
    void finish();
};
