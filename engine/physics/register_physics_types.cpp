#include "engine/physics/register_physics_types.h"

#include "engine/physics/character_motion.h"
#include "engine/physics/collider.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/static_geometry.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerPhysicsTypes() {
    registerEnum<JointKind>({{"ConeTwist", JointKind::ConeTwist}, {"Hinge", JointKind::Hinge}});

    registerComponent<BoxCollider>("BoxCollider")
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    registerComponent<SphereCollider>("SphereCollider")
        .field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    registerComponent<CapsuleCollider>("CapsuleCollider")
        .field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    registerComponent<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezePositionX", &Rigidbody::freezePositionX)
        .field("freezePositionY", &Rigidbody::freezePositionY)
        .field("freezePositionZ", &Rigidbody::freezePositionZ)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    registerComponent<CharacterMotion>("CharacterMotion")
        .field("center", &CharacterMotion::center)
        .field("radius", &CharacterMotion::radius)
        .field("height", &CharacterMotion::height)
        .field("stepOffset", &CharacterMotion::stepOffset)
        .field("slopeLimit", &CharacterMotion::slopeLimit)
        .field("skinWidth", &CharacterMotion::skinWidth)
        .field("minMoveDistance", &CharacterMotion::minMoveDistance);
    registerComponent<RagdollJoint>("RagdollJoint")
        .field("connectedBody", &RagdollJoint::connectedBody)
        .field("kind", &RagdollJoint::kind)
        .field("axis", &RagdollJoint::axis)
        .field("swingLimit", &RagdollJoint::swingLimit)
        .field("twistLimit", &RagdollJoint::twistLimit)
        .field("lowLimit", &RagdollJoint::lowLimit)
        .field("highLimit", &RagdollJoint::highLimit);
    StaticGeometry::registerType();
}

}  // namespace ob
