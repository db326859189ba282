#pragma once
// Detaches its object from its parent after a delay, keeping the world pose.
#include "engine/core/component.h"

class NullTheParent : public ob::Component {
public:
    /// True: the delay starts once, just before the first frame update. False: at every enabling.
    bool NullOnStart = false;
    /// Seconds of scaled time before the detach.
    float NullTimer = 0.0f;

    /// Schedules NullIT NullTimer seconds later, unless NullOnStart.
    void onEnable() override;
    /// Schedules NullIT NullTimer seconds later, when NullOnStart.
    void onStart() override;

    /// Makes the object a root object, keeping its world pose. A no-op on a root.
    void NullIT();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
