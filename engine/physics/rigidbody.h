#pragma once
// A rigid body: the solid colliders on its object and on children without a Rigidbody of their own make
// its shape. Dynamic bodies are moved by the world (gravity, contacts, forces) and write their pose back
// to the transform after every physics step; kinematic ones follow their transform. Moving the transform
// of a dynamic body teleports it. The settings are read every physics step, so they may change any time.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/collider.h"

namespace ob {

/// How addForce and the torque calls read their vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next physics step (continuous)
    Acceleration,    ///< metres per second², over the next step, whatever the mass
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;          ///< kilograms [Limit: > 0; smaller values are taken as 0.0001]
    float drag = 0.0f;          ///< linear damping, per second [Limit: >= 0]
    float angularDrag = 0.05f;  ///< angular damping, per second [Limit: >= 0]
    bool useGravity = true;
    bool isKinematic = false;  ///< true: follows its transform, is not moved by forces or contacts
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;  ///< world axes
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  ///< world axes

    /// Freezes (or frees) every position and rotation axis.
    void freezeAll(bool frozen);

    /// Linear velocity, metres per second (a kinematic body: how fast it was moved in the last step).
    glm::vec3 velocity() const;
    /// Sets the linear velocity at once (ignored while kinematic).
    void setVelocity(const glm::vec3& v);
    /// Angular velocity, radians per second, world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    /// World position of the centre of mass (the centroid of its solid colliders; the pivot when none).
    glm::vec3 worldCenterOfMass() const;
    /// False once the body has come to rest and sleeps; any force or velocity change wakes it.
    bool isAwake() const;

    /// Pushes the body at its centre of mass, world axes. Ignored while kinematic.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body at a world point, world axes: off its centre of mass the push also spins it.
    /// Ignored while kinematic.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `centre`: magnitude `force` falling off linearly with the distance from
    /// the centre to the body (its nearest bounds point), zero at `radius` metres and beyond. The push is
    /// applied at that nearest point, so it also spins the body. `upwardsModifier` lowers the centre (in
    /// metres) for the direction only, which lifts the body. Ignored while kinematic or for radius <= 0.
    void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Turns the body about axes of its own frame: newton-metres (Force), radians/s² (Acceleration),
    /// N·m·s (Impulse) or radians/s (VelocityChange). Ignored while kinematic.
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// As addRelativeTorque, world axes.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    static void registerType();

    PhysicsSlot& physicsSlot() { return slot_; }  ///< internal to the physics world

private:
    PhysicsSlot slot_;
};

}  // namespace ob
