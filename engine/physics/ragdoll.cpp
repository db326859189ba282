/*
 * Builds ragdolls on a skeleton, sets them loose and shoves them. build() puts a kinematic body
 * and a collider on each bone it finds and joins it to its parent's body; release() makes the
 * bodies dynamic, and push() acts on those that are. The joint component itself only signs in and
 * out of the engine's physics world as it is enabled and disabled. Callers keep the list of bodies
 * and pass it back to release() and push().
 */
#include "engine/physics/ragdoll.h"

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

void RagdollJoint::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).impl().addJoint(*this);
}

void RagdollJoint::onDisable() {
    // Uses find() rather than of(), so that disabling a joint cannot create a world just to remove
    // the joint from it.
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->impl().removeJoint(*this);
}

namespace {

Collider& addCollider(GameObject& go, const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto& c = go.addComponent<BoxCollider>();
            c.center = s.center;
            c.size = s.size;
            return c;
        }
        case ColliderShape::Kind::Sphere: {
            auto& c = go.addComponent<SphereCollider>();
            c.center = s.center;
            c.radius = s.radius;
            return c;
        }
        case ColliderShape::Kind::Capsule:
            break;
    }
    // Capsules leave the switch and are built here, which gives the function a return on every
    // path.
    auto& c = go.addComponent<CapsuleCollider>();
    c.center = s.center;
    c.radius = s.radius;
    c.height = s.height;
    c.direction = s.direction;
    return c;
}

}  // namespace

std::vector<Rigidbody*> Ragdoll::build(GameObject& root, const RagdollDef& def) {
    std::vector<Rigidbody*> out;
    std::map<std::string, Rigidbody*> byBone;
    // A parent is looked up among the parts built so far, so a part listed before its parent is
    // still built but gets no joint.
    for (const RagdollPartDef& part : def.parts) {
        Transform* bone = part.bone.empty() ? &root.transform() : root.transform().find(part.bone);
        if (!bone) {
            log::warning("ragdoll of \"", root.name(), "\": no bone \"", part.bone, "\"; part skipped");
            continue;
        }
        Rigidbody* parent = nullptr;
        if (!part.parentBone.empty()) {
            auto it = byBone.find(part.parentBone);
            if (it != byBone.end())
                parent = it->second;
            else
                log::warning("ragdoll of \"", root.name(), "\": part \"", part.bone, "\" hangs from \"",
                             part.parentBone, "\", which is not built; it gets no joint");
        }
        GameObject& go = bone->gameObject();
        // A Rigidbody already on the bone is reused, and its mass and kinematic flag are
        // overwritten by the part's.
        Rigidbody* rb = go.getComponent<Rigidbody>();
        if (!rb) rb = &go.addComponent<Rigidbody>();
        rb->mass = part.mass;
        rb->isKinematic = true;
        Collider& c = addCollider(go, part.shape);
        c.setEnabled(def.collidersWhileKinematic);
        // Two parts can share one bone and so one body; this keeps that body from being joined to
        // itself.
        if (parent && parent != rb) {
            auto& j = go.addComponent<RagdollJoint>();
            j.connectedBody = parent;
            j.kind = part.joint;
            j.axis = part.axis;
            j.swingLimit = part.swingLimit;
            j.twistLimit = part.twistLimit;
            j.lowLimit = part.lowLimit;
            j.highLimit = part.highLimit;
        }
        byBone[part.bone] = rb;
        out.push_back(rb);
    }
    return out;
}

void Ragdoll::release(const std::vector<Ref<Rigidbody>>& bodies, float force, const glm::vec3& centre,
                      float radius, float upwardsModifier) {
    for (const Ref<Rigidbody>& ref : bodies) {
        Rigidbody* rb = ref.get();
        if (!rb) continue;
        // Has to come before the explosion, because addExplosionForce returns early for a
        // kinematic body.
        rb->isKinematic = false;
        rb->addExplosionForce(force, centre, radius, upwardsModifier);
        for (Collider* c : rb->gameObject().getComponents<Collider>()) c->setEnabled(true);
    }
}

void Ragdoll::push(const std::vector<Ref<Rigidbody>>& bodies, const glm::vec3& impulse,
                   const glm::vec3& point) {
    Rigidbody* nearest = nullptr;
    float best = 0.0f, lowest = 0.0f;
    bool any = false;
    for (const Ref<Rigidbody>& ref : bodies) {
        Rigidbody* rb = ref.get();
        if (!rb || rb->isKinematic) continue;
        const glm::vec3 c = rb->worldCenterOfMass();
        // The first live body sets the minimum; starting from the initial 0 would give a wrong
        // floor for a figure standing above y = 0.
        lowest = any ? std::min(lowest, c.y) : c.y;
        any = true;
        const glm::vec3 d = c - point;
        // Squared distances order the parts just as distances do. On a tie the earlier body in the
        // list stays.
        if (const float d2 = glm::dot(d, d); !nearest || d2 < best) {
            nearest = rb;
            best = d2;
        }
    }
    if (!nearest) return;
    // Half strikes the part hit, at the point; half goes to the body by mass and height above its lowest
    // part, so the blow tips the figure over as well as shoving it (the joints alone pass on too little).
    nearest->addForceAtPosition(0.5f * impulse, point, ForceMode::Impulse);
    // Each part weighs mass times height above the lowest centre of mass. Parts of 10 kg at 0 m, 5
    // kg at 1 m and 5 kg at 2 m weigh 0, 5 and 10, so of the shared half they get nothing, one
    // third and two thirds. The mass floor is the one addForce uses.
    float weights = 0.0f;
    for (const Ref<Rigidbody>& ref : bodies)
        if (Rigidbody* rb = ref.get(); rb && !rb->isKinematic)
            weights += std::max(rb->mass, 1e-4f) * (rb->worldCenterOfMass().y - lowest);
    // With a single part, or all of them level, the sum is 0 and the division below would fail;
    // the blow then ends with the half already given to the nearest part.
    if (!(weights > 0.0f)) return;
    for (const Ref<Rigidbody>& ref : bodies)
        if (Rigidbody* rb = ref.get(); rb && !rb->isKinematic) {
            const float w = std::max(rb->mass, 1e-4f) * (rb->worldCenterOfMass().y - lowest);
            rb->addForce(0.5f * impulse * (w / weights), ForceMode::Impulse);
        }
}

void RagdollJoint::registerType() {
    registerEnum<JointKind>({{"ConeTwist", JointKind::ConeTwist}, {"Hinge", JointKind::Hinge}});
    registerComponent<RagdollJoint>("RagdollJoint")
        .field("connectedBody", &RagdollJoint::connectedBody)
        .field("kind", &RagdollJoint::kind)
        .field("axis", &RagdollJoint::axis)
        .field("swingLimit", &RagdollJoint::swingLimit)
        .field("twistLimit", &RagdollJoint::twistLimit)
        .field("lowLimit", &RagdollJoint::lowLimit)
        .field("highLimit", &RagdollJoint::highLimit);
}

}  // namespace ob
