/*
 * Decides once, at creation, which of two panels is active. An unset splashScript counts as no
 * splash, so the privacy panel is shown, and either panel may be left unset.
 */
#include "game/frontend/boot_front_door.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

void BootFrontDoor::onCreate() {
    const bool splash = splashScript && splashScript->is_splash;
    if (splashPanel) splashPanel->setActive(splash);
    if (privacyPanel) privacyPanel->setActive(!splash);
}

void BootFrontDoor::registerType() {
    ob::registerComponent<BootFrontDoor>("BootFrontDoor")
        .field("splashScript", &BootFrontDoor::splashScript)
        .field("splashPanel", &BootFrontDoor::splashPanel)
        .field("privacyPanel", &BootFrontDoor::privacyPanel);
}
