/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and
 * destroying it drops what the world still keeps for it. The shape() overrides turn each
 * component's current fields into the common ColliderShape, so a caller needs no knowledge of the
 * concrete type.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

void Collider::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).impl().addCollider(*this);
}

void Collider::onDisable() {
    // Looks the world up without creating it: if there is none, there is nothing to leave.
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->impl().removeCollider(*this);
}

void Collider::onDestroy() {
    // Only a parked trigger still has a spare record held for it after removal, so others have
    // nothing to forget here.
    if (!physicsSlot().parked) return;
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->impl().forgetCollider(*this);
}

void Collider::registerType() {
    registerBase<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center);
}

void BoxCollider::registerType() {
    registerComponent<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
}

void SphereCollider::registerType() {
    registerComponent<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::registerType() {
    registerComponent<CapsuleCollider>("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one higher up. For a collider
    // on a hand under an arm under a body, it checks hand, arm, body in turn.
    for (Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
    return nullptr;
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    // The kind tells which fields count; radius, height and direction keep their defaults for a
    // box.
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace ob
