#pragma once
// What the player's shots and swings need from a zombie: its health entry point and whether it is
// already dying. The zombie's state manager implements it; tests use a small fixture that does.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

class ZombieTarget {
  public:
    virtual ~ZombieTarget() = default;
    /// The zombie's health takes `amount` (ZombieHealthStats.onDamage).
    virtual void onDamage(int amount) = 0;
    /// Set once the zombie has been killed and is dying (isZombieHitted): it takes nothing more.
    virtual bool isZombieHitted() const = 0;
    /// Health left; 0 or below once dead.
    virtual int CurrentHealth() const = 0;
    /// A blast killed it: it falls as a ragdoll thrown away from the blast's centre.
    virtual void PerformRagdollDeath(const glm::vec3& blastCentre, float force) = 0;
    /// Where hit effects of a swing appear; nullptr: the target's own transform.
    virtual ob::Transform* headBone() { return nullptr; }
};

/// The zombie on this object or the nearest one above it, or nullptr.
inline ZombieTarget* findZombieTarget(ob::GameObject& from) { return from.getComponentInParent<ZombieTarget>(); }
/// The zombie on this very object, or nullptr.
inline ZombieTarget* zombieOn(ob::GameObject& object) { return object.getComponent<ZombieTarget>(); }
