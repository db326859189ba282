#pragma once
// On the HUD: its controls reach the player through here (a screen template cannot name the scene's
// player object).
#include "engine/core/component.h"

class PlayerControlsCaller : public ob::Component {
public:
    /// Uses one health kit of `amount` health points.
    void HealthkitPickup(int amount);
    void ThrowGrenade();
    static void registerType();
};
