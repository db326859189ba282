#pragma once
// The four timed power-ups a zombie may drop: invincibility, a speed boost, a damage multiplier and
// infinite ammunition. Each is switched on by its pick-up and off again when its time runs out; a second
// pick-up of the same kind starts its time again. The HUD shows each one's label while it is on.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

enum class PowerupKind { Invincibility = 0, SpeedBoost = 1, DamageMultiplier = 2, InfiniteAmmo = 3 };
inline constexpr int kPowerupKindCount = 4;

struct Powerup {
    /// Seconds of scaled time it lasts.
    float duration = 10.0f;
    /// Seconds left; 0 when off.
    float remaining = 0.0f;
    /// The HUD label shown while it is on: a child of the HUD's "Powerups" panel, by name.
    std::string hudLabel;
    bool active() const { return remaining > 0.0f; }
    static void registerType();
};

class PowerupsManager : public ob::Component {
public:
    static ob::Ref<PowerupsManager> Instance;
    Powerup invincibility;
    Powerup speedBoost;
    /// Added to the player's speed, metres per second.
    float speedBoostAmount = 3.0f;
    Powerup damageMultiplier;
    int damageMultiplierAmount = 2;
    Powerup infiniteAmmo;

    void onCreate() override;
    void onStart() override;
    /// Counts each active power-up down; one that runs out goes off.
    void onUpdate() override;
    /// Switches a power-up on for its whole duration (again, if it is on already).
    void Activate(PowerupKind kind);
    Powerup& of(PowerupKind kind);

    static void registerType();

private:
    /// Each label of the HUD's "Powerups" panel shown while its power-up is on.
    void showLabels();
    ob::Ref<ob::GameObject> shownOn_;  // the panel the labels were last written to
};

/// The trace name of a power-up: "invincibility", "speed", "damage", "infiniteammo" (not "ammo", which
/// names the ammunition box in `pickup` lines).
const char* powerupName(PowerupKind kind);

// What the player side reads; every answer is "off" (0) when the level has no manager.
bool invincibilityActive();
/// The speed boost's amount while it is on, else 0.
float speedBoostBonus();
/// The damage multiplier's amount while it is on, else 0.
int damageMultiplierBonus();
bool infiniteAmmoActive();
