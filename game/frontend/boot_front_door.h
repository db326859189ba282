#pragma once
// Picks the boot scene's front door from the boot component's is_splash: shows the splash panel for
// the splash, the privacy prompt otherwise, so one field in the scene switches between the two.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/frontend/load_level_splash_script.h"

class BootFrontDoor : public ob::Component {
public:
    /// The boot component whose is_splash decides.
    ob::Ref<LoadLevel_splashScript> splashScript;
    /// Shown for the splash (logo and progress bar).
    ob::Ref<ob::GameObject> splashPanel;
    /// Shown for the privacy-policy prompt.
    ob::Ref<ob::GameObject> privacyPanel;

    /// Activates the panel of the chosen door and deactivates the other.
    void onCreate() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
