#pragma once
// The player's locomotion and weapon states, shared by the controller, the awareness sensor, the camera
// and the weapons.

enum class PlayerStates { Idle = 0, Walking = 1, Running = 2, Jumping = 3, Landing = 4, Crouching = 5 };
enum class WeaponState { Idle = 0, Firing = 1, Reloading = 2 };

/// The state's name, as the head-bob table writes it.
const char* playerStateName(PlayerStates state);
void registerPlayerStates();
