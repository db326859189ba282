#pragma once
// Scene data for the physics components.

namespace ob {

/// Registers BoxCollider, SphereCollider, CapsuleCollider, Rigidbody, CharacterMotion, RagdollJoint and
/// StaticGeometry with their fields, and the enumerations they use. Safe to call more than once.
void registerPhysicsTypes();

}  // namespace ob
