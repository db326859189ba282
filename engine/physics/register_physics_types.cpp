/*
 * Registers the physics components with the reflection registry, the Collider base ahead of the
 * box, sphere and capsule types.
 */
#include "engine/physics/register_physics_types.h"

#include "engine/physics/character_motion.h"
#include "engine/physics/collider.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/static_geometry.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerPhysicsTypes() {
    // The registry remembers the "physics" key, so a repeated call leaves here and registers
    // nothing twice.
    if (!Registry::instance().firstTime("physics")) return;
    Collider::registerType();  // before the colliders that name it as their base
    BoxCollider::registerType();
    SphereCollider::registerType();
    CapsuleCollider::registerType();
    CharacterMotion::registerType();
    Rigidbody::registerType();
    RagdollJoint::registerType();
    StaticGeometry::registerType();
}

}  // namespace ob
