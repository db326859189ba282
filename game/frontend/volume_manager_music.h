#pragma once
// Applies the saved music volume to its object's audio source at each enabling and again shortly after
// (for a source added later in the frame).
#include "engine/core/component.h"
#include "engine/core/routine.h"

class VolumeManagerMusic : public ob::Component {
public:
    /// Real seconds between the enabling and the volume change (lets a freshly loaded screen settle).
    static constexpr float kApplyDelaySeconds = 0.2f;

    /// At once and again after kApplyDelaySeconds of real time, sets the source's volume to
    /// "SettingsMusic", but only on an object whose name contains "Music".
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    void applyVolume();
    ob::Routine AfterLoadingRaiser();
};
