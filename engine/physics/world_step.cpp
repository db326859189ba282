// One physics step: transforms into the world, the simulation, dynamic poses back to the transforms.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

// Keeps engine transforms and the Bullet world in agreement around each simulation step. Before
// the step, colliders and bodies are compared with the shape, pose and settings stored in their
// records, and what differs is moved or rebuilt. Queued pushes are then applied and the world
// advances. Afterwards the poses of active dynamic bodies are written to the transforms and
// remembered, so the next sync can tell a move made by code from one made by the simulation. The
// pair filter and the object and layer lookups serve collision queries through the same records.
bool sameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}

// Positions match within 1e-5 units, since the squared distance is compared with 1e-10. The
// absolute value is needed because q and -q are the same rotation. Callers compare against the
// stored pose, which stays put on a match, so slow drift adds up until it is noticed.
bool samePose(const Pose& a, const Pose& b) {
    return glm::dot(a.p - b.p, a.p - b.p) < 1e-10f && std::abs(glm::dot(a.q, b.q)) > 1.0f - 1e-7f;
}

// A root gives 0, its child 1, its grandchild 2; writeBack sorts by this.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// A pair passes only if at least one side is a dynamic body, both sides are solid and their layers
// meet. A dynamic body also ignores the objects it is parented under.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* a = o0 ? static_cast<Proxy*>(o0->getUserPointer()) : nullptr;
    auto* b = o1 ? static_cast<Proxy*>(o1->getUserPointer()) : nullptr;
    if (!a || !b) return false;
    auto dynamicBody = [](const Proxy& p) { return p.kind == ProxyKind::Body && !p.body->kinematic; };
    auto blocks = [](const Proxy& p) {
        if (p.kind == ProxyKind::Loose) return !p.collider->trigger;
        if (p.kind == ProxyKind::Body) return p.body->solid;
        return true;
    };
    const bool da = dynamicBody(*a), db = dynamicBody(*b);
    if ((!da && !db) || !blocks(*a) || !blocks(*b)) return false;
    if (!impl->config.layers.meet(impl->layerOf(*a), impl->layerOf(*b))) return false;
    GameObject* ga = impl->objectOf(*a);
    GameObject* gb = impl->objectOf(*b);
    if (!ga || !gb) return false;
    if (da && ga->transform().isChildOf(gb->transform())) return false;
    if (db && gb->transform().isChildOf(ga->transform())) return false;
    return true;
}

// Null when the component behind the proxy is gone, so callers must check.
GameObject* PhysicsWorld::Impl::objectOf(const Proxy& p) const {
    switch (p.kind) {
        case ProxyKind::Level: {
            StaticGeometry* g = p.level->ref.get();
            return g ? &g->gameObject() : nullptr;
        }
        case ProxyKind::Loose: {
            Collider* c = p.collider->ref.get();
            return c ? &c->gameObject() : nullptr;
        }
        case ProxyKind::Body: {
            Rigidbody* rb = p.body->ref.get();
            return rb ? &rb->gameObject() : nullptr;
        }
    }
    return nullptr;
}

int PhysicsWorld::Impl::layerOf(const Proxy& p) const {
    GameObject* go = objectOf(p);
    return go ? go->layer() : -1;
}

// A collider on a body follows the simulated body, not the transform; others use the pose stored
// at the last sync.
Pose PhysicsWorld::Impl::shapePose(const ColliderRecord& r) const {
    if (r.body && r.body->body) return toPose(r.body->body->getWorldTransform()) * r.inBody;
    return r.pose;
}

void PhysicsWorld::Impl::syncCollider(ColliderRecord& r) {
    Collider* c = r.ref.get();
    if (!c) return;
    const ColliderShape desc = c->shape();
    const WorldFrame f = worldFrame(c->transform());
    // A character's collider is never treated as a trigger, whatever its flag says.
    const bool trigger = c->isTrigger && !r.character;
    const bool moved = c->transform().parent() != r.parent || trigger != r.trigger;
    if (moved || !sameShape(desc, r.desc) || f.scale != r.scale) {
        // A new size (a sensor growing), a new parent or a trigger flag: build it again where it belongs.
        unplace(r);
        place(r);
        return;
    }
    // Colliders attached to a body are carried by it and need no pose of their own here.
    if (!r.loose()) return;
    // Scale is not applied here, because a change of scale already took the rebuild branch above.
    // Characters stay upright whatever their transform's rotation.
    Pose pose{f.position + f.rotation * r.local.p,
              r.character ? glm::quat(1, 0, 0, 0) : f.rotation * r.local.q};
    if (samePose(pose, r.pose)) return;
    r.pose = pose;
    glm::vec3 lo, hi;
    primBounds(r.prim, pose, lo, hi);
    setBounds(r.trigger ? triggerTree : solidTree, r.proxy, lo, hi);
    if (r.object) {
        r.object->setWorldTransform(toBt(pose));
        world.updateSingleAabb(r.object.get());
    }
}

void PhysicsWorld::Impl::syncBody(BodyRecord& b) {
    Rigidbody* rb = b.ref.get();
    if (!rb || !b.body) return;
    // A new parent forces a rebuild, which must come before the settings and pose below are
    // compared.
    if (rb->transform().parent() != b.parent) {
        b.parent = rb->transform().parent();
        b.dirty = true;
    }
    if (b.dirty) rebuildBody(b);
    // Settings that need the body out of the world and back.
    const bool kinematic = rb->isKinematic;
    // The floor keeps the mass above zero, which Bullet would take to mean a static body.
    const float mass = std::max(rb->mass, 1e-4f);
    const glm::vec3 lf{rb->freezePositionX ? 0.0f : 1.0f, rb->freezePositionY ? 0.0f : 1.0f,
                       rb->freezePositionZ ? 0.0f : 1.0f};
    const glm::vec3 af{rb->freezeRotationX ? 0.0f : 1.0f, rb->freezeRotationY ? 0.0f : 1.0f,
                       rb->freezeRotationZ ? 0.0f : 1.0f};
    if (kinematic != b.kinematic || mass != b.mass || rb->useGravity != b.useGravity ||
        std::max(rb->drag, 0.0f) != b.drag || std::max(rb->angularDrag, 0.0f) != b.angularDrag ||
        lf != b.linearFactor || af != b.angularFactor) {
        removeBodyFromWorld(b);
        addBodyToWorld(b);
    }
    const WorldFrame f = worldFrame(rb->transform());
    const Pose object{f.position, f.rotation};
    // Bullet places a body by its centre of mass: an unrotated object at (5,0,0) with com (0,1,0)
    // puts the body at (5,1,0).
    const Pose target = object * Pose{b.com, glm::quat(1, 0, 0, 0)};
    if (b.kinematic) {
        // Bullet derives the kinematic velocity from the last pose, so contacts push the right way.
        if (samePose(toPose(b.body->getWorldTransform()), target)) return;
        b.body->setWorldTransform(toBt(target));
        world.updateSingleAabb(b.body.get());
        boundBody(b);
        return;
    }
    // Compared with the pose writeBack last stored, so the simulation's own motion is not mistaken
    // for a teleport.
    if (!samePose(object, b.written)) {
        // Code moved a dynamic body: teleport it, keeping its velocity.
        b.body->setWorldTransform(toBt(target));
        b.body->setInterpolationWorldTransform(toBt(target));
        // A sleeping body would otherwise hang at its new place without falling.
        b.body->activate(true);
        world.updateSingleAabb(b.body.get());
        boundBody(b);
        b.written = object;
    }
}

void PhysicsWorld::Impl::applyPushes(BodyRecord& b) {
    const bool any = glm::dot(b.force, b.force) + glm::dot(b.torque, b.torque) +
                         glm::dot(b.impulse, b.impulse) + glm::dot(b.angularImpulse, b.angularImpulse) >
                     0.0f;
    if (any && b.body && b.inWorld && !b.kinematic) {
        btRigidBody& body = *b.body;
        body.activate(true);
        body.applyCentralForce(toBt(b.force));
        body.applyTorque(toBt(b.torque));
        body.applyCentralImpulse(toBt(b.impulse));
        body.applyTorqueImpulse(toBt(b.angularImpulse));
    }
    // Cleared even when nothing was applied, so pushes queued on a kinematic body are dropped
    // instead of firing once it turns dynamic.
    b.force = b.torque = b.impulse = b.angularImpulse = glm::vec3(0.0f);
}

void PhysicsWorld::Impl::syncAll() {
    syncLevels();
    // Indexes, not iterators: re-placing a collider may rebuild bodies but never adds records.
    for (std::size_t i = 0; i < colliders.items.size(); ++i)
        if (ColliderRecord* r = colliders.items[i].get()) syncCollider(*r);
    for (std::size_t i = 0; i < bodies.items.size(); ++i)
        if (BodyRecord* b = bodies.items[i].get()) syncBody(*b);
    // Joints come last, after the bodies are up to date. One still without a constraint is tried
    // again at the next sync.
    for (std::size_t i = 0; i < joints.items.size(); ++i)
        if (JointRecord* j = joints.items[i].get(); j && !j->constraint) makeJoint(*j);
}

// Sleeping bodies are skipped and keep their earlier written pose.
void PhysicsWorld::Impl::writeBack() {
    std::vector<std::pair<int, BodyRecord*>> moved;
    for (auto& b : bodies.items)
        if (b && b->inWorld && !b->kinematic && b->body->isActive())
            if (Rigidbody* rb = b->ref.get()) moved.emplace_back(depthOf(rb->transform()), b.get());
    if (moved.empty()) return;
    // Parents first, so a child's world pose is not disturbed by its parent moving after it.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : moved) {
        Rigidbody* rb = b->ref.get();
        const Pose body = toPose(b->body->getWorldTransform());
        // Undoes the centre of mass offset from syncBody: a body at (5,1,0) with com (0,1,0) gives
        // the object (5,0,0).
        const Pose object = body * Pose{-b->com, glm::quat(1, 0, 0, 0)};
        rb->transform().setPosition(object.p);
        rb->transform().setRotation(object.q);
        // Read back from the transform instead of reusing the computed pose, because the next
        // syncBody compares against this same reading; any rounding through the parent would
        // otherwise look like a move by code.
        const WorldFrame f = worldFrame(rb->transform());
        b->written = Pose{f.position, f.rotation};
        boundBody(*b);
    }
    // Loose colliders riding on moved bodies (triggers of a projectile) follow them now.
    for (auto& r : colliders.items)
        if (r && r->loose()) syncCollider(*r);
}

// Pushes follow syncAll, which may take a body out of the world and put it back.
void PhysicsWorld::Impl::stepWorld(float dt) {
    ++step;
    syncAll();
    for (auto& b : bodies.items)
        if (b) applyPushes(*b);
    // With zero as the substep limit, Bullet advances by exactly dt in a single step instead of
    // splitting it into fixed ones.
    if (bodies.count() > 0) world.stepSimulation(dt, 0);
    writeBack();
    deliverContacts();
}

}  // namespace ob
