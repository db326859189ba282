#pragma once
// Hides its own object a number of real seconds after each enabling (also while the game is paused).
#include "engine/core/component.h"
#include "engine/core/routine.h"

class SetMeFalse : public ob::Component {
public:
    /// Real (unscaled) seconds from the enabling to the hiding; 0 hides at the next frame.
    float timer = 0.0f;

    /// Starts a new wait; a re-enabling starts afresh.
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::Routine SetMeFalseAfter();
};
