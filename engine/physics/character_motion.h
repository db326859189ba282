#pragma once
// A capsule mover for characters: move() slides the capsule along static and kinematic colliders (and
// level geometry), climbs steps up to `stepOffset`, walks slopes up to `slopeLimit` and reports whether it
// stands on ground. The capsule stands upright whatever the object's rotation. It is a collider too (a
// kinematic one): triggers see it, rays and overlaps find it, dynamic bodies are pushed out of it.
#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace ob {

/// Which sides touched something during the last move (bit flags).
enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterMotion : public Collider {
public:
    float radius = 0.5f;             ///< metres [Limit: > 0]
    float height = 2.0f;             ///< end to end, metres [Limit: >= 2 × radius]
    float stepOffset = 0.3f;         ///< highest step climbed, metres [Limit: >= 0, < height]
    float slopeLimit = 45.0f;        ///< steepest walkable slope, degrees [Limit: 0..90]
    float skinWidth = 0.08f;         ///< gap kept to surfaces, metres [Limit: > 0]
    float minMoveDistance = 0.001f;  ///< shorter moves are skipped, metres [Limit: >= 0]

    /// Moves by `delta` (world metres) with collide-and-slide; the object's transform ends where the
    /// capsule stops. Does nothing while disabled or off a world. Returns the sides that touched.
    int move(const glm::vec3& delta);

    /// The last move ended on walkable ground (or touched it below).
    bool isGrounded() const { return grounded_; }
    /// Displacement of the last move divided by the frame time it happened in, metres per second.
    glm::vec3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

    ColliderShape shape() const override;
    void onDisable() override;
    static void registerType();

private:
    bool grounded_ = false;
    glm::vec3 velocity_{0.0f};
    int flags_ = kCollidedNone;
};

}  // namespace ob
