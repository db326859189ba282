/*
 * Turns the player's states into names, for direct lookup and for the reflection registry. The two
 * lists are written out separately, so a new state must be added to both with the same spelling.
 */
#include "game/player/player_states.h"

#include "engine/reflect/registry.h"

const char* playerStateName(PlayerStates state) {
    switch (state) {
        case PlayerStates::Idle:
            return "Idle";
        case PlayerStates::Walking:
            return "Walking";
        case PlayerStates::Running:
            return "Running";
        case PlayerStates::Jumping:
            return "Jumping";
        case PlayerStates::Landing:
            return "Landing";
        case PlayerStates::Crouching:
            return "Crouching";
    }
    // Reached only by a value outside the enum, such as a cast integer. With no default case, a
    // compiler can warn about a state the switch leaves out.
    return "Idle";
}

void registerPlayerStates() {
    ob::registerEnum<PlayerStates>({{"Idle", PlayerStates::Idle},
                                    {"Walking", PlayerStates::Walking},
                                    {"Running", PlayerStates::Running},
                                    {"Jumping", PlayerStates::Jumping},
                                    {"Landing", PlayerStates::Landing},
                                    {"Crouching", PlayerStates::Crouching}});
    ob::registerEnum<WeaponState>({{"Idle", WeaponState::Idle},
                                   {"Firing", WeaponState::Firing},
                                   {"Reloading", WeaponState::Reloading}});
}
