#pragma once
// Colliders: the shapes the physics world knows. A collider takes its layer and tag from its object and
// its pose (and scale) from its object's transform. On an object (or below one) carrying a Rigidbody a
// solid collider becomes part of that body; otherwise it is static, or kinematic when code moves it.
// A trigger collider never blocks anything: it reports contacts (onTriggerEnter/Stay/Exit) instead.
// Enabling, disabling and destroying colliders at any time is safe.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace ob {

class Rigidbody;

/// The primitive a collider describes, in its object's local space (before scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};  ///< metres, local to the object
    glm::vec3 size{1.0f};    ///< box: full extents, metres
    float radius = 0.5f;     ///< sphere and capsule, metres
    float height = 2.0f;     ///< capsule: end to end, caps included, metres
    int direction = 1;       ///< capsule: its axis, 0 = X, 1 = Y, 2 = Z (local)
};

/// Internal link between a component and its record in the physics world; a copy starts unlinked.
struct PhysicsSlot {
    int index = -1;
    bool placedBefore = false;  ///< in the world once already: coming back, it takes a spare record
    bool parked = false;        ///< a trigger out of the world after being in it, a spare kept for it
    int roomLayer = -1;         ///< counted in the world's room on this layer (placed or parked), or -1
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
};

class Collider : public Component {
public:
    /// True: reports contacts and blocks nothing. May change at run time (read every physics step).
    bool isTrigger = false;
    glm::vec3 center{0.0f};  ///< the shape's centre, local metres (before scale)

    /// The primitive, local to the object. Read every physics step, so fields may change at any time.
    virtual ColliderShape shape() const = 0;
    /// The Rigidbody this collider is part of (on its object or the nearest parent), or nullptr.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// `isTrigger` and `center`, shared by every collider type.
    static void registerType();

    PhysicsSlot& physicsSlot() { return slot_; }  ///< internal to the physics world
    const PhysicsSlot& physicsSlot() const { return slot_; }

private:
    PhysicsSlot slot_;
};

/// A box: `center` and full `size` in local metres (scaled by the object's scale).
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    ColliderShape shape() const override;
    static void registerType();
};

/// A sphere of `radius` metres around `center`. A radius of 0 or less touches nothing. The radius may change
/// every step (the player's awareness sensor grows and shrinks).
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override;
    static void registerType();
};

/// A capsule along a local axis: `height` end to end (caps included, at least 2 × radius), `direction`
/// 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape shape() const override;
    static void registerType();
};

}  // namespace ob
