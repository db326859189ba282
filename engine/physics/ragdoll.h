#pragma once
// Ragdolls: rigid bodies on the parts of a skeleton, joined by cone-twist or hinge joints. They stay
// kinematic (following the animated bones) until released; then they fall, collide and can be pushed
// by an explosion force.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace ob {

enum class JointKind { ConeTwist, Hinge };

/// Joins the Rigidbody of this object to `connectedBody` (usually the parent part) at this object's origin.
/// The rest pose is the pose of both bodies when the joint is made (enabled, or both bodies appear).
class RagdollJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    JointKind kind = JointKind::ConeTwist;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  ///< twist axis (cone-twist) or hinge axis, local to this object
    float swingLimit = 30.0f;          ///< cone-twist: half-angle of the cone, degrees [Limit: 0..180]
    float twistLimit = 20.0f;          ///< cone-twist: twist either way, degrees [Limit: 0..180]
    float lowLimit = -90.0f;           ///< hinge: lowest angle, degrees [Limit: -180..highLimit]
    float highLimit = 0.0f;            ///< hinge: highest angle, degrees [Limit: lowLimit..180]

    void onEnable() override;
    void onDisable() override;
    static void registerType();

    PhysicsSlot& physicsSlot() { return slot_; }  ///< internal to the physics world

private:
    PhysicsSlot slot_;
};

/// One part of a ragdoll.
struct RagdollPartDef {
    std::string bone;        ///< path of the bone below the root ("Hips/Spine"); "" is the root itself
    std::string parentBone;  ///< the part it hangs from; "" for none (the first part, usually the hips)
    ColliderShape shape;     ///< its collider, local to the bone
    float mass = 1.0f;       ///< kilograms [Limit: > 0]
    JointKind joint = JointKind::ConeTwist;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  ///< see RagdollJoint
    float swingLimit = 30.0f, twistLimit = 20.0f, lowLimit = -90.0f, highLimit = 0.0f;
};

struct RagdollDef {
    std::vector<RagdollPartDef> parts;  ///< parents before their children
    /// Keep the part colliders on while kinematic (as hit boxes); off, they are enabled on release.
    bool collidersWhileKinematic = false;
};

class Ragdoll {
public:
    /// Adds to each part's bone a kinematic Rigidbody, its collider and, for a part with a parent, a joint
    /// to the parent's body. A part whose bone (or parent) is missing is skipped with a warning. Returns
    /// the bodies in the order of the parts built.
    static std::vector<Rigidbody*> build(GameObject& root, const RagdollDef& def);
    /// Makes each body dynamic, enables its colliders and pushes it with addExplosionForce(force, centre,
    /// radius, upwards). Destroyed bodies are skipped.
    static void release(const std::vector<Ref<Rigidbody>>& bodies, float force, const glm::vec3& centre,
                        float radius, float upwardsModifier = 0.0f);
    /// A blow on a released ragdoll: the part nearest `point` (by centre of mass) takes `impulse`
    /// (newton-seconds, world axes) at that point, and its joints pass the push on. Nothing without a
    /// live dynamic part.
    static void push(const std::vector<Ref<Rigidbody>>& bodies, const glm::vec3& impulse,
                     const glm::vec3& point);
};

}  // namespace ob
