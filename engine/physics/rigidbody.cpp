/*
 * Connects the Rigidbody component to its record in the engine's physics world. Velocities are
 * read from and written to the Bullet body directly, while forces, torques and impulses are added
 * to running totals in the record, so several calls add up. An explosion is reduced to one push at
 * a point, and such a push to a linear part and a turning part. Without a record, getters fall
 * back to a default and pushes do nothing.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

using namespace phys;

namespace {

// Null when the object has no engine or the engine has no world yet, so callers test the result
// before using it. Looking up a record does not create a world.
BodyRecord* recordOf(const Rigidbody& rb) {
    Engine* e = rb.gameObject().engine();
    PhysicsWorld* w = e ? PhysicsWorld::find(*e) : nullptr;
    return w ? w->impl().record(const_cast<Rigidbody&>(rb)) : nullptr;
}

// The world inertia tensor times v (for torques given as angular acceleration or velocity change).
glm::vec3 inertiaTimes(const btRigidBody& body, const glm::vec3& v) {
    const btVector3 inv = body.getInvInertiaDiagLocal();
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    // The inertia is diagonal only in the body's own frame, so v is turned into that frame, scaled
    // by axis and turned back. The transpose of a rotation is its inverse.
    btVector3 local = r.transpose() * toBt(v);
    // Bullet stores inverse inertia: 0.5 means an inertia of 2, so a component of 3 becomes 6. An
    // inverse of 0 marks an axis that cannot turn, and it gets 0 instead of a division by zero.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0.0f ? local[i] / inv[i] : 0.0f;
    return toGlm(r * local);
}

}  // namespace

void Rigidbody::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).impl().addBody(*this);
}

void Rigidbody::onDisable() {
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->impl().removeBody(*this);
}

void Rigidbody::freezeAll(bool frozen) {
    freezePositionX = freezePositionY = freezePositionZ = frozen;
    freezeRotationX = freezeRotationY = freezeRotationZ = frozen;
}

glm::vec3 Rigidbody::velocity() const {
    BodyRecord* b = recordOf(*this);
    return b && b->body ? toGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    BodyRecord* b = recordOf(*this);
    if (!b || !b->body || isKinematic) return;
    b->body->setLinearVelocity(toBt(v));
    // Wakes a sleeping body, which Bullet would otherwise leave where it is despite the new
    // velocity.
    b->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    BodyRecord* b = recordOf(*this);
    return b && b->body ? toGlm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    BodyRecord* b = recordOf(*this);
    if (!b || !b->body || isKinematic) return;
    b->body->setAngularVelocity(toBt(w));
    b->body->activate(true);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    BodyRecord* b = recordOf(*this);
    // Bullet places a body's origin at its centre of mass, which can differ from the object's
    // pivot; the pivot serves until a body exists.
    return b && b->body ? toGlm(b->body->getWorldTransform().getOrigin()) : transform().position();
}

bool Rigidbody::isAwake() const {
    BodyRecord* b = recordOf(*this);
    return b && b->body && b->inWorld && b->body->isActive();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    BodyRecord* b = recordOf(*this);
    if (!b || isKinematic) return;
    // The floor keeps a zero or negative mass from cancelling or reversing the mass-scaled modes.
    // At 2 kg, an acceleration of 3 adds a force of 6.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b->force += force;
            break;
        case ForceMode::Acceleration:
            b->force += force * m;
            break;
        case ForceMode::Impulse:
            b->impulse += force;
            break;
        case ForceMode::VelocityChange:
            b->impulse += force * m;
            break;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    BodyRecord* b = recordOf(*this);
    if (!b || !b->body || isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            b->torque += torque;
            break;
        case ForceMode::Acceleration:
            b->torque += inertiaTimes(*b->body, torque);
            break;
        case ForceMode::Impulse:
            b->angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            b->angularImpulse += inertiaTimes(*b->body, torque);
            break;
    }
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    // Turns the vector from the object's frame to world axes, which addTorque expects.
    addTorque(transform().rotation() * torque, mode);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    BodyRecord* b = recordOf(*this);
    // Written as a negated test so that a NaN radius is refused too; the falloff below divides by
    // radius.
    if (!b || !b->body || isKinematic || !(radius > 0.0f)) return;
    const glm::vec3 com = toGlm(b->body->getWorldTransform().getOrigin());
    // The body's nearest point to the centre (its bounds), or its centre of mass when it has no shape.
    glm::vec3 at = com;
    if (b->solid) {
        btVector3 lo, hi;
        b->body->getAabb(lo, hi);
        // Clamping to the bounding box gives its nearest point. A centre inside the box gives the
        // centre itself, so distance is 0 and the push has full strength.
        at = glm::clamp(centre, toGlm(lo), toGlm(hi));
    }
    const float distance = glm::length(at - centre);
    if (distance >= radius) return;
    const glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = at - from;
    // With the centre inside the bounds and no upwards modifier, at equals from and gives no
    // direction. The centre of mass is tried next, then straight up, so normalize never gets a
    // zero vector.
    if (glm::dot(dir, dir) < 1e-12f) dir = com - from;
    dir = glm::dot(dir, dir) < 1e-12f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::normalize(dir);
    // Strength uses the distance to the true centre, not the lowered one: force 100 at 1 m with a
    // radius of 4 m gives 75.
    addForceAtPosition(dir * (force * (1.0f - distance / radius)), at, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    BodyRecord* b = recordOf(*this);
    if (!b || !b->body || isKinematic) return;
    // Lever arm from the centre of mass. An arm of (1, 0, 0) and a force of (0, 10, 0) add a
    // torque of (0, 0, 10); a push through the centre of mass adds none.
    const glm::vec3 arm = position - toGlm(b->body->getWorldTransform().getOrigin());
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            const glm::vec3 f = mode == ForceMode::Acceleration ? force * m : force;
            b->force += f;
            b->torque += glm::cross(arm, f);
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            const glm::vec3 j = mode == ForceMode::VelocityChange ? force * m : force;
            b->impulse += j;
            b->angularImpulse += glm::cross(arm, j);
            break;
        }
    }
}

void Rigidbody::registerType() {
    // Only the settings are registered; velocities and pending pushes belong to the world's record
    // and are not fields of the component.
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
}

}  // namespace ob
