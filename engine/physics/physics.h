#pragma once
// Physics queries for game code, on the world of the running engine (made on first use).
//
//   ob::RaycastHit hit;
//   if (ob::Physics::raycast(eye, forward, hit, 50.0f, mask, ob::QueryTriggers::Ignore)) ...
//
// Queries see the world as of the last physics step (or syncTransforms), plus colliders enabled since.
// Level geometry (StaticGeometry) is hit by rays but is no Collider: its hits have an empty `collider`.
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"

namespace ob {

class PhysicsWorld;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Include, Ignore };

/// One ray hit. Holds references, so it may be kept: they read empty once their target is destroyed.
struct RaycastHit {
    Ref<Collider> collider;      ///< empty for level geometry
    Ref<GameObject> gameObject;  ///< the object hit: the collider's, or the level geometry's
    Ref<Rigidbody> rigidbody;    ///< the body the collider is part of, if any
    glm::vec3 point{0.0f};       ///< world metres
    glm::vec3 normal{0.0f};      ///< unit, world, facing the ray
    float distance = 0.0f;       ///< metres from the origin

    /// The hit object's transform, or nullptr once it is gone.
    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// First hit along a ray from `origin` along `direction` (any length; a zero one hits nothing) within
    /// `maxDistance` metres (kInfinity: the world's longest ray), against colliders on layers of `mask`.
    /// A collider that contains the origin is not hit. Of equally near hits, the one whose collider joined
    /// the world first (was made or switched on first).
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance, LayerMask mask, QueryTriggers triggers);
    /// As above, without the hit details.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask mask, QueryTriggers triggers);
    /// Every hit along the ray, nearest first, equally near ones in the order their colliders joined the
    /// world (one per collider; level meshes may give one per face).
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers);
    /// Colliders that touch or lie inside the sphere (radius in metres; < 0 finds nothing), each once, in
    /// the order they joined the world. Level geometry is not listed. The pointers are valid until the end
    /// of the frame: keep Refs.
    static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                                QueryTriggers triggers);
    /// As above, appending to `out` (no allocation once it has grown).
    static void overlapSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers,
                              std::vector<Collider*>& out);
    /// The point of the collider's shape (its surface or inside) nearest `point`, world metres, as the
    /// world has it since the last physics step (`point` itself when it lies inside). A collider that is
    /// not in the world (disabled, of no size) gives its object's position.
    static glm::vec3 closestPoint(const Collider& collider, const glm::vec3& point);
    /// Pushes moved transforms into the world now (the physics step does this by itself).
    static void syncTransforms();
    /// The running engine's world.
    static PhysicsWorld& world();
};

}  // namespace ob
