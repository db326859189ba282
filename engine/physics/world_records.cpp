// The world's records of colliders and bodies coming and going, and where each collider's shape lives:
// a body's compound, a loose object of its own, or nowhere while it is empty.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

float maxOf(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }

// The primitive of a collider description at a given scale, and its frame relative to the object.
void buildPrim(const ColliderShape& d, const glm::vec3& scale, Prim& prim, Pose& local) {
    const glm::vec3 s = glm::abs(scale);
    prim = Prim{};
    local = Pose{d.center * scale, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 half = d.size * 0.5f * s;
            if (half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) {
                prim.kind = PrimKind::Box;
                prim.half = half;
            }
            break;
        }
        case ColliderShape::Kind::Sphere: {
            float r = d.radius * maxOf(s);
            if (r > 0.0f) {
                prim.kind = PrimKind::Sphere;
                prim.radius = r;
            }
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = d.radius * across;
            if (r <= 0.0f) break;
            prim.radius = r;
            prim.halfSegment = std::max(0.0f, d.height * s[axis] * 0.5f - r);
            prim.kind = prim.halfSegment > 0.0f ? PrimKind::Capsule : PrimKind::Sphere;
            // Primitives run along Y; turn Y onto the capsule's axis.
            if (axis == 0) local.q = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0, 0, 1));
            if (axis == 2) local.q = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
            break;
        }
    }
}

bool samePrim(const Prim& a, const Prim& b) {
    return a.kind == b.kind && a.half == b.half && a.radius == b.radius && a.halfSegment == b.halfSegment;
}

std::unique_ptr<btCollisionShape> makeShape(const Prim& prim) {
    switch (prim.kind) {
        case PrimKind::Box:
            return std::make_unique<btBoxShape>(toBt(prim.half));
        case PrimKind::Sphere:
            return std::make_unique<btSphereShape>(prim.radius);
        case PrimKind::Capsule:
            return std::make_unique<btCapsuleShape>(prim.radius, 2.0f * prim.halfSegment);
        default:
            return nullptr;
    }
}

}  // namespace

WorldFrame phys::worldFrame(const Transform& t) {
    WorldFrame f{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        f.position = p->localPosition() + p->localRotation() * (p->localScale() * f.position);
        f.rotation = p->localRotation() * f.rotation;
        f.scale = p->localScale() * f.scale;
    }
    f.rotation = glm::normalize(f.rotation);
    return f;
}

PhysicsWorld::Impl::Impl(Engine& e, const PhysicsConfig& c) : engine(&e), config(c) {
    filter.impl = this;
    spareColliders.reserve(kSpareColliders);
    // Room for a crowd's contacts and finds from the start, so steps do not grow them.
    contactEventsScratch.reserve(1024);
    endedContactsScratch.reserve(256);
    droppedContactsScratch.reserve(64);
    triggerScratch.reserve(256);
    queryScratch.reserve(256);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(toBt(config.gravity));
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = std::clamp(config.solverIterations, 1, 100);
}

PhysicsWorld::Impl::~Impl() {
    tearingDown = true;
    for (auto& j : joints.items)
        if (j) {
            dropJoint(*j);
            if (RagdollJoint* c = j->ref.get()) c->physicsSlot().index = -1;
        }
    for (auto& c : colliders.items)
        if (c) {
            if (c->object) world.removeCollisionObject(c->object.get());
            c->proxy.leaf = nullptr;
            if (Collider* col = c->ref.get()) col->physicsSlot().index = -1;
        }
    for (auto& b : bodies.items)
        if (b) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (Rigidbody* rb = b->ref.get()) rb->physicsSlot().index = -1;
        }
    for (auto& l : levels.items)
        if (l)
            for (auto& part : l->parts) world.removeCollisionObject(part->object.get());
    joints.items.clear();
    colliders.items.clear();
    bodies.items.clear();
    levels.items.clear();
}

ColliderRecord* PhysicsWorld::Impl::record(Collider& c) {
    ColliderRecord* r = colliders.at(c.physicsSlot().index);
    return r && r->ref.get() == &c ? r : nullptr;
}

BodyRecord* PhysicsWorld::Impl::record(Rigidbody& rb) {
    BodyRecord* b = bodies.at(rb.physicsSlot().index);
    return b && b->ref.get() == &rb ? b : nullptr;
}

JointRecord* PhysicsWorld::Impl::record(RagdollJoint& j) {
    JointRecord* r = joints.at(j.physicsSlot().index);
    return r && r->ref.get() == &j ? r : nullptr;
}

BodyRecord* PhysicsWorld::Impl::bodyFor(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !rb->life().destroyed)
                if (BodyRecord* b = record(*rb)) return b;
    return nullptr;
}

// --- colliders ---

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (tearingDown || record(c)) return;
    std::unique_ptr<ColliderRecord> r;
    // Only a collider coming back (a marker switched on again) takes a spare, so a level's new ones
    // leave them for play.
    const bool again = c.physicsSlot().placedBefore;
    c.physicsSlot().placedBefore = true;
    if (c.physicsSlot().parked) {  // back: it takes its spare below
        c.physicsSlot().parked = false;
        if (parkedColliders > 0) --parkedColliders;  // (0: parked in a world gone since)
    }
    makeRoomFor(c);
    if (!again || spareColliders.empty()) {
        r = std::make_unique<ColliderRecord>();
    } else {
        r = std::move(spareColliders.back());
        spareColliders.pop_back();
    }
    r->ref = &c;
    r->joined = ++joins;
    r->character = dynamic_cast<CharacterMotion*>(&c) != nullptr;
    ColliderRecord& rec = *r;
    c.physicsSlot().index = colliders.add(std::move(r));
    place(rec);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderRecord* r = record(c);
    if (!r) return;
    unplace(*r, true);
    std::unique_ptr<ColliderRecord> gone = colliders.take(c.physicsSlot().index);
    c.physicsSlot().index = -1;
    // Whoever it was touching hears that it left.
    dropContacts(c);
    // Markers and sensors switch off and on during play, so each keeps a spare; a ragdoll's colliders
    // come back once, at its death.
    if (c.isTrigger && !c.physicsSlot().parked) {
        c.physicsSlot().parked = true;
        ++parkedColliders;
    }
    if (!c.physicsSlot().parked) uncount(c);
    if (spareColliders.size() < std::max(kSpareColliders, parkedColliders)) {
        std::unique_ptr<btCollisionShape> shape = std::move(gone->shape);
        const Prim made = gone->shapePrim;
        *gone = ColliderRecord{};
        gone->shape = std::move(shape);
        gone->shapePrim = made;
        spareColliders.push_back(std::move(gone));
    }
}

void PhysicsWorld::Impl::forgetCollider(Collider& c) {
    c.physicsSlot().parked = false;
    uncount(c);
    if (parkedColliders > 0) --parkedColliders;  // (0: parked in a world gone since)
    if (spareColliders.size() > std::max(kSpareColliders, parkedColliders)) spareColliders.pop_back();
}

void PhysicsWorld::Impl::uncount(Collider& c) {
    const int layer = c.physicsSlot().roomLayer;
    if (layer < 0) return;
    c.physicsSlot().roomLayer = -1;
    // (0: counted in a world gone since)
    if (collidersCounted > 0) --collidersCounted;
    if (std::size_t(layer) < collidersByLayer.size() && collidersByLayer[std::size_t(layer)] > 0)
        --collidersByLayer[std::size_t(layer)];
}

void PhysicsWorld::Impl::makeRoomFor(Collider& c) {
    if (c.physicsSlot().roomLayer >= 0) return;  // parked and back: its room is kept
    // Grown by half again each time, so a level filling up pays a few times, not once per collider.
    auto room = [](std::size_t need) { return need + need / 2; };
    const int layer = c.gameObject().layer();
    c.physicsSlot().roomLayer = layer;
    if (std::size_t(layer) < byLayer.solids.size() && std::size_t(layer) < collidersByLayer.size()) {
        const std::size_t n = ++collidersByLayer[std::size_t(layer)];
        for (auto* lists : {&byLayer.solids, &byLayer.triggers})
            if ((*lists)[std::size_t(layer)].capacity() < n) (*lists)[std::size_t(layer)].reserve(room(n));
    }
    // As many contacts as colliders: a crowd's sensors and markers touch a few bodies each.
    const std::size_t n = ++collidersCounted;
    if (contactRoom >= n) return;
    contactRoom = room(n);
    contacts.reserve(contactRoom);
    if (contactEventsScratch.capacity() < 2 * contactRoom) contactEventsScratch.reserve(2 * contactRoom);
    if (endedContactsScratch.capacity() < contactRoom) endedContactsScratch.reserve(contactRoom);
    // Nodes for that many contacts, made and given back to the map's free list now. The keys have
    // their low half above the high one, which pair keys never have.
    const std::size_t live = contacts.size();
    for (std::uint64_t i = 0; i + live < contactRoom; ++i)
        contacts.try_emplace((~std::uint64_t(0) << 32) | i);
    for (std::uint64_t i = 0; i + live < contactRoom; ++i) contacts.erase((~std::uint64_t(0) << 32) | i);
}

Pose PhysicsWorld::Impl::colliderPose(const ColliderRecord& r) const {
    Collider* c = r.ref.get();
    if (!c) return r.pose;
    WorldFrame f = worldFrame(c->transform());
    Pose p{f.position + f.rotation * r.local.p, f.rotation * r.local.q};
    if (r.character) p.q = glm::quat(1, 0, 0, 0);  // a character's capsule stays upright
    return p;
}

void PhysicsWorld::Impl::place(ColliderRecord& r) {
    ++treeChanges;  // a body's colliders, and so the layers it is listed under, may change too
    Collider* c = r.ref.get();
    if (!c) return;
    r.desc = c->shape();
    r.scale = worldFrame(c->transform()).scale;
    r.trigger = c->isTrigger && !r.character;
    r.parent = c->transform().parent();
    buildPrim(r.desc, r.scale, r.prim, r.local);
    if (!r.shape || !samePrim(r.shapePrim, r.prim)) {
        r.shape = makeShape(r.prim);
        r.shapePrim = r.prim;
    }
    if (!r.shape) return;  // empty: touches nothing until it has a size

    BodyRecord* b = (r.trigger || r.character) ? nullptr : bodyFor(*c);
    if (b) {
        r.body = b;
        b->children.push_back(&r);
        rebuildBody(*b);
        return;
    }
    r.proxy = Proxy{ProxyKind::Loose, &r, nullptr, nullptr, -1};
    r.pose = colliderPose(r);
    glm::vec3 lo, hi;
    primBounds(r.prim, r.pose, lo, hi);
    if (r.trigger) {
        setBounds(triggerTree, r.proxy, lo, hi);
        return;
    }
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    r.object->setUserPointer(&r.proxy);
    r.object->setWorldTransform(toBt(r.pose));
    world.addCollisionObject(r.object.get());
    // Loose objects move only when we move them (and then update their bounds ourselves).
    r.object->forceActivationState(ISLAND_SLEEPING);
    setBounds(solidTree, r.proxy, lo, hi);
}

void PhysicsWorld::Impl::setBounds(btDbvt& tree, Proxy& p, const glm::vec3& lo, const glm::vec3& hi) {
    constexpr float kPadding = 0.1f;  // metres a leaf may move before the tree is touched
    p.lo = lo;
    p.hi = hi;
    btDbvtVolume v = btDbvtVolume::FromMM(toBt(lo), toBt(hi));
    if (!p.leaf) {
        p.leaf = tree.insert(v, &p);
        ++treeChanges;
    } else
        tree.update(p.leaf, v, kPadding);
}

void PhysicsWorld::Impl::dropLeaf(btDbvt& tree, Proxy& p) {
    if (!p.leaf) return;
    tree.remove(p.leaf);
    p.leaf = nullptr;
    ++treeChanges;
}

void PhysicsWorld::Impl::boundBody(BodyRecord& b) {
    if (!b.solid || !b.inWorld || !b.body) {
        dropLeaf(solidTree, b.proxy);
        return;
    }
    btVector3 lo, hi;
    b.body->getAabb(lo, hi);
    setBounds(solidTree, b.proxy, toGlm(lo), toGlm(hi));
}

void PhysicsWorld::Impl::unplace(ColliderRecord& r, bool keepShape) {
    ++treeChanges;
    if (BodyRecord* b = r.body) {
        std::erase(b->children, &r);
        r.body = nullptr;
        rebuildBody(*b);
    }
    dropLeaf(r.trigger ? triggerTree : solidTree, r.proxy);
    if (r.object) {
        wakeAround(*r.object);
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (!keepShape) r.shape.reset();
}

// --- bodies ---

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    if (tearingDown || record(rb)) return;
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& b = *owned;
    b.ref = &rb;
    b.joined = ++joins;
    b.proxy = Proxy{ProxyKind::Body, nullptr, &b, nullptr, -1};
    b.parent = rb.transform().parent();
    rb.physicsSlot().index = bodies.add(std::move(owned));
    // Solid colliders at or below it that now belong to it move into its compound.
    std::vector<Collider*> below;
    rb.gameObject().getComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        ColliderRecord* r = record(*c);
        if (!r || r->trigger || r->character || r->body == &b || bodyFor(*c) != &b) continue;
        unplace(*r);
        place(*r);
    }
    rebuildBody(b);
    for (auto& j : joints.items)
        if (j && !j->constraint) makeJoint(*j);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    BodyRecord* b = record(rb);
    if (!b) return;
    while (!b->joints.empty()) dropJoint(*b->joints.back());
    if (b->body) wakeAround(*b->body);
    removeBodyFromWorld(*b);
    std::vector<ColliderRecord*> former = std::move(b->children);
    b->children.clear();
    for (ColliderRecord* r : former) r->body = nullptr;
    std::unique_ptr<BodyRecord> gone = bodies.take(rb.physicsSlot().index);
    rb.physicsSlot().index = -1;
    gone.reset();
    // Its colliders stay: loose now, or part of a body further up.
    for (ColliderRecord* r : former) {
        r->shape.reset();
        place(*r);
    }
}

void PhysicsWorld::Impl::rebuildBody(BodyRecord& b) {
    Rigidbody* rb = b.ref.get();
    if (!rb || tearingDown) return;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (b.body) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
    }
    removeBodyFromWorld(b);

    const WorldFrame f = worldFrame(rb->transform());
    const Pose object{f.position, f.rotation};
    const Pose toObject = inverse(object);
    // Centre of mass: the volume-weighted centroid of the solid colliders.
    std::vector<Pose> rel;
    rel.reserve(b.children.size());
    glm::vec3 sum(0.0f);
    float volume = 0.0f;
    for (ColliderRecord* r : b.children) {
        rel.push_back(toObject * colliderPose(*r));
        float v = std::max(r->prim.volume(), 1e-9f);
        sum += rel.back().p * v;
        volume += v;
    }
    const glm::vec3 oldCom = b.com;
    b.com = volume > 0.0f ? sum / volume : glm::vec3(0.0f);
    auto compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& r = *b.children[i];
        r.inBody = Pose{rel[i].p - b.com, rel[i].q};
        compound->addChildShape(toBt(r.inBody), r.shape.get());
    }
    b.solid = !b.children.empty();
    btCollisionShape* shape = b.solid ? static_cast<btCollisionShape*>(compound.get()) : &placeholder;

    const Pose bodyPose = object * Pose{b.com, glm::quat(1, 0, 0, 0)};
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.proxy);
    } else {
        b.body->setCollisionShape(shape);
    }
    b.compound = std::move(compound);  // the old compound goes only now that nothing points at it
    b.body->setWorldTransform(toBt(bodyPose));
    b.body->setInterpolationWorldTransform(toBt(bodyPose));
    b.body->setLinearVelocity(linear);
    b.body->setAngularVelocity(angular);
    b.dirty = false;
    b.written = object;  // from now on a different transform means code moved it
    addBodyToWorld(b);
    // Joint frames are relative to the centre of mass: remake them when it moved.
    if (glm::length(b.com - oldCom) > 1e-6f) {
        std::vector<JointRecord*> js = b.joints;
        for (JointRecord* j : js) {
            dropJoint(*j);
            makeJoint(*j);
        }
    }
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRecord& b) {
    Rigidbody* rb = b.ref.get();
    if (!rb || !b.body || b.inWorld) return;
    btRigidBody& body = *b.body;
    b.kinematic = rb->isKinematic;
    b.mass = std::max(rb->mass, 1e-4f);
    b.drag = std::max(rb->drag, 0.0f);
    b.angularDrag = std::max(rb->angularDrag, 0.0f);
    b.useGravity = rb->useGravity;
    b.linearFactor = {rb->freezePositionX ? 0.0f : 1.0f, rb->freezePositionY ? 0.0f : 1.0f,
                      rb->freezePositionZ ? 0.0f : 1.0f};
    b.angularFactor = {rb->freezeRotationX ? 0.0f : 1.0f, rb->freezeRotationY ? 0.0f : 1.0f,
                       rb->freezeRotationZ ? 0.0f : 1.0f};
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        body.setMassProps(b.mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.updateInertiaTensor();
    // Our drag is "per second"; Bullet's damping is the fraction lost per second.
    body.setDamping(1.0f - std::exp(-b.drag), 1.0f - std::exp(-b.angularDrag));
    body.setLinearFactor(toBt(b.linearFactor));
    body.setAngularFactor(toBt(b.angularFactor));
    body.setFlags(b.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Small fast bodies (a thrown weapon) would pass through thin walls without swept tests.
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    float smallest = (hi - lo).minAxis() * 0.5f;
    body.setCcdMotionThreshold(b.solid ? smallest : 0.0f);
    body.setCcdSweptSphereRadius(smallest * 0.5f);
    world.addRigidBody(&body);
    body.setGravity(b.useGravity ? toBt(config.gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
    boundBody(b);
    for (JointRecord* j : b.joints)
        if (j->constraint && !j->inWorld && j->a->inWorld && j->b->inWorld) {
            world.addConstraint(j->constraint.get(), true);
            j->inWorld = true;
        }
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    for (JointRecord* j : b.joints)
        if (j->inWorld) {
            world.removeConstraint(j->constraint.get());
            j->inWorld = false;
        }
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    dropLeaf(solidTree, b.proxy);
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* h = object.getBroadphaseHandle();
    if (!h) return;
    struct Wake : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (btRigidBody* body = btRigidBody::upcast(o); body && !body->isStaticOrKinematicObject())
                body->activate(true);
            return true;
        }
    } wake;
    broadphase.aabbTest(h->m_aabbMin, h->m_aabbMax, wake);
}

}  // namespace ob
