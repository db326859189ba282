#pragma once
// Destroys its object a while after its first frame (spawned effects, popups).
#include "engine/core/component.h"

class DestroyMe : public ob::Component {
public:
    /// Seconds of scaled time from just before the first frame update to the destruction.
    float destroyTimer = 0.7f;

    /// Schedules the destruction of the object destroyTimer seconds later.
    void onStart() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
