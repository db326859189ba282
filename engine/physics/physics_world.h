#pragma once
// The physics world of one Engine: colliders, rigid bodies, joints, level geometry, triggers and queries.
// It joins the frame as an EngineSystem; each physics step it
//   1. pushes transforms into the world (kinematic bodies, static colliders moved by code, teleports),
//   2. steps the simulation by the fixed step,
//   3. writes the poses of dynamic bodies back to their transforms,
//   4. finds trigger contacts and delivers onTriggerEnter / Stay / Exit (a trigger's new and lasting
//      contacts in the order the colliders it meets joined the world, whatever the query trees' shape).
// Game code reaches it through ob::Physics (physics.h); the world is made on first use and lives as long
// as its Engine.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_layers.h"

namespace ob {

class Collider;
struct RaycastHit;
enum class QueryTriggers;

struct PhysicsConfig {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< metres per second²
    PhysicsLayers layers;                   ///< which layers collide and touch triggers
    float maxRayDistance = 10000.0f;        ///< metres; longer (and infinite) rays stop here [Limit: > 0]
    int solverIterations = 10;              ///< contact and joint solver passes [Limit: 1..100]
    /// Component type names (registered or C++ names) that, besides Rigidbody and CharacterMotion, mark the
    /// object that also hears the trigger contacts of colliders on its children (a navigation agent).
    std::vector<std::string> contactOwnerTypes{"NavMeshAgent"};
};

class PhysicsWorld final : public EngineSystem {
public:
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;

    /// The world of `engine`, made and added to its systems on first use; it lives until the engine goes.
    /// Make it early (at start-up), not from inside another system's step.
    static PhysicsWorld& of(Engine& engine);
    /// The world of `engine` if it has one.
    static PhysicsWorld* find(Engine& engine);
    /// The settings new worlds start from (load the layer table into it at start-up).
    static PhysicsConfig& defaults();

    const PhysicsConfig& config() const;
    /// Gravity applies at once, the rest from the next physics step.
    void setConfig(const PhysicsConfig& config);

    /// See Physics::raycast. `hit` is filled only on a hit.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                 LayerMask mask, QueryTriggers triggers);
    /// See Physics::raycastAll. Appends to `out`, sorted by distance.
    void raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                    QueryTriggers triggers, std::vector<RaycastHit>& out);
    /// See Physics::overlapSphere. Appends to `out`.
    void overlapSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers,
                       std::vector<Collider*>& out);
    /// See Physics::closestPoint. False (and `out` untouched) when the collider is not in this world.
    bool closestPoint(const Collider& collider, const glm::vec3& point, glm::vec3& out) const;
    /// Pushes every transform into the world now, as the physics step does, so queries see objects that code
    /// moved since the last step.
    void syncTransforms();

    /// Counts, for tests and diagnostics.
    int colliderCount() const;
    int bodyCount() const;
    int triggerContactCount() const;

    // EngineSystem
    void physicsStep(Engine& engine, float dt) override;

    struct Impl;
    Impl& impl() { return *impl_; }  ///< internal to engine/physics

private:
    friend struct PhysicsWorldHolder;
    PhysicsWorld(Engine& engine, const PhysicsConfig& config);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ob
