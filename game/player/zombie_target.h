#pragma once
// What the player's shots, swings and blasts need from a zombie: its health entry point, whether it is
// already dying, and its ragdoll death. The zombie's state manager implements it; the player's tests
// use a small fixture that does.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

/// What a hit gives a body that dies by it as a ragdoll: a push along the blow at the point struck, so
/// the body falls away from whoever struck it.
struct HitPush {
    glm::vec3 point{0.0f};      ///< world, metres
    glm::vec3 direction{0.0f};  ///< unit, the way the blow travels; zero: no push
    float impulse = 0.0f;       ///< newton-seconds [Limit: >= 0]
};

class ZombieTarget {
public:
    virtual ~ZombieTarget() = default;
    /// The zombie's health takes `amount` (its ZombieHealthStats.onDamage); should the hit kill it as a
    /// ragdoll, the body takes `push` too.
    virtual void takeHit(int amount, const HitPush& push) = 0;
    /// Set once the zombie has been killed and is dying (isZombieHitted): it takes nothing more.
    virtual bool dying() const = 0;
    /// Health left; 0 or below once dead (its ZombieHealthStats.CurrentHealth).
    virtual int healthLeft() const = 0;
    /// A blast kills it: it falls as a ragdoll thrown away from the blast (PerformRagdollDeath).
    virtual void ragdollDeath(const glm::vec3& blastCentre, float force, float radius) = 0;
    /// Where a swing's hit effect appears; nullptr: the target's own transform.
    virtual ob::Transform* headBone() { return nullptr; }
};

/// The zombie on this object or the nearest one above it, or nullptr.
inline ZombieTarget* findZombieTarget(ob::GameObject& from) {
    return from.getComponentInParent<ZombieTarget>();
}
/// The zombie on this very object, or nullptr.
inline ZombieTarget* zombieOn(ob::GameObject& object) { return object.getComponent<ZombieTarget>(); }
