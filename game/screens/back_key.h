#pragma once
// Escape (and Android's back button, which the SDL source reports as Escape): in a level it pauses, on a
// screen it goes back, by pressing the screen's own back button as a tap would (same sound, same
// response). Screens without a way back ignore it.
#include "engine/core/component.h"

class BackKey : public ob::Component {
public:
    /// On the frame Escape goes down, presses the back button of the first live screen in the table.
    void onUpdate() override;

    /// Describes the type to the registry; called from registerGameTypes.
    static void registerType();
};
