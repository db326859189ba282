/*
 * Gives a character's capsule to the physics world and passes each move on to it. The world does
 * the sliding and stepping; this component keeps the outcome for later queries.
 */
#include "engine/physics/character_motion.h"

#include "engine/core/game_object.h"
#include "engine/physics/world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

ColliderShape CharacterMotion::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // The Y axis. With the default height 2 and radius 0.5, the straight part between the caps is
    // 1 m.
    s.direction = 1;
    return s;
}

int CharacterMotion::move(const glm::vec3& delta) {
    Engine* e = gameObject().engine();
    // A refused move leaves the stored flags, ground state and velocity as they were.
    if (!e || !isActiveAndEnabled()) return kCollidedNone;
    flags_ = PhysicsWorld::of(*e).impl().moveCharacter(*this, delta, grounded_, velocity_);
    return flags_;
}

void CharacterMotion::onDisable() {
    Collider::onDisable();
    // Clears the ground state and speed, so neither outlasts the time in the world.
    grounded_ = false;
    velocity_ = glm::vec3(0.0f);
}

void CharacterMotion::registerType() {
    // its capsule centre is the collider's `center`
    registerComponent<CharacterMotion>("CharacterMotion")
        .base<Collider>()
        .field("radius", &CharacterMotion::radius)
        .field("height", &CharacterMotion::height)
        .field("stepOffset", &CharacterMotion::stepOffset)
        .field("slopeLimit", &CharacterMotion::slopeLimit)
        .field("skinWidth", &CharacterMotion::skinWidth)
        .field("minMoveDistance", &CharacterMotion::minMoveDistance);
}

}  // namespace ob
