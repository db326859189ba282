/*
 * Passes HUD actions on to the player's singletons, looked up anew on each call, and does nothing
 * when the target does not exist.
 */
#include "game/player/player_controls_caller.h"

#include "engine/reflect/registry.h"
#include "game/extras/throwables_handler.h"
#include "game/player/vantor_fps_controller.h"

void PlayerControlsCaller::HealthkitPickup(int amount) {
    VantorFPSController* player = VantorFPSController::Instance.get();
    // Die disables the controller, so a dead player cannot spend a kit or gain health from here.
    if (player && player->isActiveAndEnabled()) player->HealthkitPickup(amount);
}

void PlayerControlsCaller::ThrowGrenade() {
    if (ThrowablesHandler* throwables = ThrowablesHandler::Instance.get()) throwables->ThrowGrenade();
}

void PlayerControlsCaller::registerType() {
    ob::registerComponent<PlayerControlsCaller>("PlayerControlsCaller")
        .operation("HealthkitPickup", &PlayerControlsCaller::HealthkitPickup)
        .operation("ThrowGrenade", &PlayerControlsCaller::ThrowGrenade);
}
