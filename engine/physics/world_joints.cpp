// Ragdoll joints: a Bullet cone-twist or hinge constraint between two bodies, made once both exist.
#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

// The rotation that takes +X (cone-twist's twist axis) or +Z (a hinge's axis) onto `axis`.
glm::quat jointFrame(JointKind kind, const glm::vec3& axis) {
    glm::vec3 from = kind == JointKind::Hinge ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // A zero axis falls back to the reference axis, which means no turn.
    glm::vec3 to = glm::length(axis) > 1e-6f ? glm::normalize(axis) : from;
    float d = glm::dot(from, to);
    if (d > 0.9999f) return glm::quat(1, 0, 0, 0);
    // Opposite vectors have a zero cross product, so the form below would have no axis; half a
    // turn about Y reverses both +X and +Z.
    if (d < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    // Half-angle form without trigonometry: +X onto +Y gives d = 0 and cross (0, 0, 1), so (1, 0,
    // 0, 1) normalised, a quarter turn about Z.
    return glm::normalize(glm::quat(1.0f + d, glm::cross(from, to)));
}

}  // namespace

// The record stays even when makeJoint finds a body missing; addBody tries again for joints
// without a constraint.
void PhysicsWorld::Impl::addJoint(RagdollJoint& j) {
    if (tearingDown || record(j)) return;
    auto r = std::make_unique<JointRecord>();
    r->ref = &j;
    JointRecord& rec = *r;
    j.physicsSlot().index = joints.add(std::move(r));
    makeJoint(rec);
}

void PhysicsWorld::Impl::removeJoint(RagdollJoint& j) {
    JointRecord* r = record(j);
    if (!r) return;
    dropJoint(*r);
    joints.take(j.physicsSlot().index);
    j.physicsSlot().index = -1;
}

void PhysicsWorld::Impl::makeJoint(JointRecord& j) {
    RagdollJoint* jc = j.ref.get();
    if (!jc || j.constraint) return;
    Rigidbody* own = jc->gameObject().getComponent<Rigidbody>();
    Rigidbody* other = jc->connectedBody.get();
    BodyRecord* a = own ? record(*own) : nullptr;
    BodyRecord* b = other ? record(*other) : nullptr;
    if (!a || !b || a == b || !a->body || !b->body) return;

    const WorldFrame f = worldFrame(jc->transform());
    const Pose anchor{f.position, f.rotation * jointFrame(jc->kind, jc->axis)};
    // The anchor goes into each body's own frame, whose origin is its centre of mass: with body a
    // unrotated at (1, 0, 0), an anchor at (1, 2, 0) becomes (0, 2, 0).
    const btTransform inA = toBt(inverse(toPose(a->body->getWorldTransform())) * anchor);
    const btTransform inB = toBt(inverse(toPose(b->body->getWorldTransform())) * anchor);
    const float deg = glm::pi<float>() / 180.0f;
    if (jc->kind == JointKind::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, inA, inB, false);
        float lo = std::clamp(jc->lowLimit, -180.0f, 180.0f), hi = std::clamp(jc->highLimit, -180.0f, 180.0f);
        // Bullet takes a low limit above the high one as a free hinge, so 90 and -10 are put in
        // order as -10 to 90.
        hinge->setLimit(std::min(lo, hi) * deg, std::max(lo, hi) * deg);
        j.constraint = std::move(hinge);
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, inB);
        float swing = std::clamp(jc->swingLimit, 0.0f, 180.0f) * deg;
        cone->setLimit(swing, swing, std::clamp(jc->twistLimit, 0.0f, 180.0f) * deg);
        j.constraint = std::move(cone);
    }
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    b->joints.push_back(&j);
    // If either body is still out of the world, addBodyToWorld adds the constraint once both are
    // in.
    if (a->inWorld && b->inWorld) {
        world.addConstraint(j.constraint.get(), true);  // joined parts do not collide
        j.inWorld = true;
    }
}

// Keeps the record, so makeJoint can build it anew. The world holds a raw pointer, so the
// constraint leaves it before being freed. Both bodies' joint lists shrink here; a loop over one
// needs a copy.
void PhysicsWorld::Impl::dropJoint(JointRecord& j) {
    if (!j.constraint) return;
    if (j.inWorld) world.removeConstraint(j.constraint.get());
    j.inWorld = false;
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
    j.constraint.reset();
}

}  // namespace ob
