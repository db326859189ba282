#pragma once
// What the player walks over and takes: a box of rounds, a health kit, a grenade or one of the four
// power-ups. A trigger on the pick-up feels the player's body; the pick-up then gives what it holds and
// goes. Dropped pick-ups may roll whether they are there at all.
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "game/extras/powerups_manager.h"

enum class PickupKind { Ammo = 0, HealthKit = 1, Grenade = 2, Powerup = 3 };

class Pickup : public ob::Component {
public:
    PickupKind kind = PickupKind::Ammo;
    /// Which power-up, for kind Powerup.
    PowerupKind powerup = PowerupKind::Invincibility;
    /// Rounds (added to the spare of the firearm that is out, else of the first firearm), kits or
    /// grenades it gives.
    int amount = 1;
    /// Chance 0..1 that it is there at all, rolled once when it starts (a zombie "may" drop it).
    float appearChance = 1.0f;

    void onStart() override;
    void onTriggerEnter(ob::Collider& other) override;
    /// Gives what it holds to the player, says so in the trace and goes.
    void Collect();

    static void registerType();
};

/// The trace word of a pick-up: "ammo", "healthkit", "grenade" or its power-up's name.
const char* pickupName(const Pickup& p);
