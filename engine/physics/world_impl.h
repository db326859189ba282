#pragma once
// Private: the physics world's records and the Bullet objects behind them. Nothing outside engine/physics
// includes this file.
//
// Every enabled collider has a ColliderRecord. A solid collider under a Rigidbody is a child of that
// body's compound shape; any other one (triggers, colliders without a body, character capsules) is a
// "loose" Bullet collision object of its own. Level geometry has LevelRecords. Each Bullet collision
// object points (user pointer) at a Proxy that says what it stands for.
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/static_geometry.h"

namespace ob::phys {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.q), toBt(p.p)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

/// World position, rotation and scale of a transform, from one walk up its parents.
struct WorldFrame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};
WorldFrame worldFrame(const Transform& t);

struct ColliderRecord;
struct BodyRecord;
struct LevelRecord;

enum class ProxyKind { Level, Loose, Body };

/// What a Bullet collision object or a leaf of our query trees stands for (user pointer, leaf data).
struct Proxy {
    ProxyKind kind = ProxyKind::Loose;
    ColliderRecord* collider = nullptr;  // Loose
    BodyRecord* body = nullptr;          // Body
    LevelRecord* level = nullptr;        // Level
    int levelPart = -1;
    btDbvtNode* leaf = nullptr;    // in levelTree, solidTree or triggerTree
    glm::vec3 lo{0.0f}, hi{0.0f};  // exact world bounds (the tree's are padded)
};

struct ColliderRecord {
    // What queries and trigger tests read first, kept together.
    Proxy proxy;
    Prim prim;
    Pose pose;  // world pose of the primitive (loose only; bodies compute it from the body)
    bool trigger = false;
    bool character = false;
    Ref<Collider> ref;
    // What the shape was built from, to notice changes.
    ColliderShape desc;
    glm::vec3 scale{1.0f};
    Transform* parent = nullptr;  // compared only, never followed
    Pose local;                   // the primitive's frame relative to its object (rotation, scaled centre)
    std::unique_ptr<btCollisionShape> shape;
    Prim shapePrim;  // what `shape` was made from
    // Placement: in a body's compound, or loose (a leaf of a query tree), or nowhere (an empty shape).
    // Loose solids are in the Bullet world too; triggers are not (nothing in the simulation meets them).
    BodyRecord* body = nullptr;
    Pose inBody;                                // relative to the body's centre-of-mass frame
    std::unique_ptr<btCollisionObject> object;  // loose solids only
    bool loose() const { return proxy.leaf != nullptr; }
    // Trigger bookkeeping: the object that also hears its contacts, found once per step.
    std::uint32_t ownerStep = 0;
    ObjectId owner;
    std::uint64_t joined = 0;  // see joinOrder
};

struct BodyRecord {
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> children;
    Proxy proxy;
    std::uint64_t joined = 0;  // see joinOrder
    glm::vec3 com{0.0f};       // centre of mass in the object's (unscaled) frame
    bool inWorld = false;
    bool solid = false;
    bool dirty = true;  // compound or mass to rebuild
    // Settings as last applied.
    bool kinematic = false;
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.0f;
    bool useGravity = true;
    glm::vec3 linearFactor{1.0f}, angularFactor{1.0f};
    Transform* parent = nullptr;
    // The object pose as we last set or read it (a different one means code moved it: a teleport).
    Pose written;
    // Pushes gathered until the next step.
    glm::vec3 force{0.0f}, torque{0.0f}, impulse{0.0f}, angularImpulse{0.0f};
    std::vector<struct JointRecord*> joints;
};

struct JointRecord {
    Ref<RagdollJoint> ref;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool inWorld = false;
};

struct LevelPart {
    Prim prim;  // Box or Mesh
    Pose pose;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;
    Proxy proxy;
    std::uint64_t joined = 0;  // see joinOrder
};

struct LevelRecord {
    Ref<StaticGeometry> ref;
    std::vector<std::unique_ptr<LevelPart>> parts;
    // What the parts were built from, to notice edits and moves.
    std::vector<StaticBox> boxes;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    WorldFrame frame;
};

/// A stable list of records with free slots; a component keeps its slot number.
template <class T>
struct SlotList {
    std::vector<std::unique_ptr<T>> items;
    std::vector<int> free;
    int add(std::unique_ptr<T> item) {
        if (!free.empty()) {
            int i = free.back();
            free.pop_back();
            items[std::size_t(i)] = std::move(item);
            return i;
        }
        items.push_back(std::move(item));
        free.reserve(items.capacity());  // a record taken out later allocates nothing
        return int(items.size()) - 1;
    }
    T* at(int i) const {
        return i >= 0 && std::size_t(i) < items.size() ? items[std::size_t(i)].get() : nullptr;
    }
    std::unique_ptr<T> take(int i) {
        std::unique_ptr<T> out = std::move(items[std::size_t(i)]);
        free.push_back(i);
        return out;
    }
    int count() const { return int(items.size() - free.size()); }
};

/// One shape met by a query: where it is, what it is, whose it is.
struct ShapeRef {
    const Prim* prim = nullptr;
    Pose pose;
    ColliderRecord* collider = nullptr;  // null for level geometry
    LevelPart* levelPart = nullptr;
    GameObject* object = nullptr;
    bool trigger = false;
};

/// When a collider, body or piece of level geometry joined the world: the order in which trigger
/// contacts, overlaps and equally near ray hits are reported. The query trees' own order follows their
/// shape, which hangs on float rounding (a leaf moved a hair further is put back elsewhere) and so
/// differs between processors.
inline std::uint64_t joinOrder(const Proxy& p) {
    switch (p.kind) {
        case ProxyKind::Level:
            return p.level->parts[std::size_t(p.levelPart)]->joined;
        case ProxyKind::Loose:
            return p.collider->joined;
        case ProxyKind::Body:
            return p.body->joined;
    }
    return 0;
}
inline std::uint64_t joinOrder(const ShapeRef& s) {
    return s.collider ? s.collider->joined : s.levelPart ? s.levelPart->joined : 0;
}

enum class ContactEvent { Enter, Stay, Exit };

struct Contact {
    Ref<Collider> a, b;
    std::uint32_t seenStep = 0;
    bool heardA = false;  // a's side heard Enter, so it is owed an Exit
    bool heardB = false;
};

/// Gives single objects back from a list of freed ones, filled from the heap a block at a time: contacts
/// in a crowd begin and end every step, and each would cost a map node. Freed objects stay for the run.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(sizeof(T) >= sizeof(void*));
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        if (!freed()) {
            // A block at a time: a crowd closing in adds contacts step after step.
            constexpr std::size_t kBlock = 64;
            T* block = static_cast<T*>(::operator new(kBlock * sizeof(T)));
            for (std::size_t i = kBlock; i-- > 0;) deallocate(block + i, 1);
        }
        Free* f = freed();
        freed() = f->next;
        return reinterpret_cast<T*>(f);
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1) {
            auto* f = reinterpret_cast<Free*>(p);
            f->next = freed();
            freed() = f;
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const {
        return true;
    }

private:
    struct Free {
        Free* next;
    };
    static Free*& freed() {
        static Free* head = nullptr;
        return head;
    }
};

/// Decides which pairs the simulation looks at: no triggers, at least one dynamic solid body, layers
/// that meet, and no body against colliders of its own parents (a ragdoll inside its character's capsule).
struct PairFilter : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace ob::phys

namespace ob {

struct PhysicsWorld::Impl {
    explicit Impl(Engine& engine, const PhysicsConfig& config);
    ~Impl();

    Engine* engine;
    PhysicsConfig config;
    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};
    phys::PairFilter filter;
    btSphereShape placeholder{0.05f};  // shape of a body without solid colliders
    // Query trees: level geometry, solid colliders and bodies, triggers. Queries and trigger contacts
    // walk these rather than the simulation's broadphase, so each sees only what it may meet.
    btDbvt levelTree, solidTree, triggerTree;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
    btNodeStack boxStack;
    /// Layers that have at least one trigger, found at the start of each trigger pass.
    LayerMask triggerLayers = 0;
    /// Whether a component type marks the object that hears its children's contacts.
    std::unordered_map<const ComponentType*, bool> ownerTypes;

    phys::SlotList<phys::ColliderRecord> colliders;
    /// Records of removed colliders, shape and all, for the next added ones: a marker or a sensor
    /// switched off and on again costs no allocation.
    std::vector<std::unique_ptr<phys::ColliderRecord>> spareColliders;
    static constexpr std::size_t kSpareColliders = 64;
    /// Triggers out of the world that were in it (switched off, not destroyed): each keeps a spare.
    std::size_t parkedColliders = 0;
    /// Contacts the map, its nodes and the step's lists have room for, and what it is reckoned from.
    std::size_t contactRoom = 0;
    /// Colliders placed or parked (they come back), in all and on each layer: what the room is reckoned
    /// from. Counted down as they go, so reloading a level does not grow it.
    std::size_t collidersCounted = 0;
    std::array<std::size_t, 32> collidersByLayer{};
    phys::SlotList<phys::BodyRecord> bodies;
    phys::SlotList<phys::JointRecord> joints;
    phys::SlotList<phys::LevelRecord> levels;
    std::unordered_map<std::uint64_t, phys::Contact, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                       phys::RecyclingAllocator<std::pair<const std::uint64_t, phys::Contact>>>
        contacts;
    /// deliverContacts' lists, kept for the next step.
    std::vector<std::pair<phys::ContactEvent, std::uint64_t>> contactEventsScratch;
    std::vector<phys::Contact> endedContactsScratch;
    std::vector<phys::Contact> droppedContactsScratch;  // dropContacts', also during a delivery
    std::uint32_t step = 1;
    bool tearingDown = false;
    /// Colliders, bodies and level parts that have joined the world so far (their joinOrder).
    std::uint64_t joins = 0;

    // --- records (world_records.cpp) ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    /// A parked collider is destroyed: the spare kept for its return goes.
    void forgetCollider(Collider& c);
    /// Room made while a level fills for what play does with colliders (contacts starting, markers
    /// switching on), so that a step allocates nothing.
    void makeRoomFor(Collider& c);
    /// A collider gone for good (not parked) leaves the counts the room is reckoned from.
    void uncount(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addJoint(RagdollJoint& j);
    void removeJoint(RagdollJoint& j);
    void addLevel(StaticGeometry& g);
    void removeLevel(StaticGeometry& g);
    /// Builds level geometry again whose boxes, mesh or pose changed since it was built.
    void syncLevels();
    phys::ColliderRecord* record(Collider& c);
    phys::BodyRecord* record(Rigidbody& rb);
    phys::JointRecord* record(RagdollJoint& j);
    /// The body a collider belongs to: the nearest registered Rigidbody on its object or a parent.
    phys::BodyRecord* bodyFor(Collider& c);
    /// Rebuilds the collider's primitive from its component and puts it where it belongs now.
    void place(phys::ColliderRecord& r);
    /// Takes the collider out of the trees, the world and its body; `keepShape` leaves its Bullet
    /// shape for a record put aside to be used again.
    void unplace(phys::ColliderRecord& r, bool keepShape = false);
    void rebuildBody(phys::BodyRecord& b);
    void addBodyToWorld(phys::BodyRecord& b);
    void removeBodyFromWorld(phys::BodyRecord& b);
    void makeJoint(phys::JointRecord& j);
    void dropJoint(phys::JointRecord& j);
    void wakeAround(const btCollisionObject& object);
    /// Puts the proxy's exact bounds into its tree (inserting it, or moving its padded leaf).
    void setBounds(btDbvt& tree, phys::Proxy& p, const glm::vec3& lo, const glm::vec3& hi);
    void dropLeaf(btDbvt& tree, phys::Proxy& p);
    void boundBody(phys::BodyRecord& b);

    // --- step (world_step.cpp) ---
    void syncAll();
    void syncCollider(phys::ColliderRecord& r);
    void syncBody(phys::BodyRecord& b);
    void applyPushes(phys::BodyRecord& b);
    void writeBack();
    void stepWorld(float dt);
    /// World pose of a collider's primitive built from its transform now.
    phys::Pose colliderPose(const phys::ColliderRecord& r) const;
    phys::Pose shapePose(const phys::ColliderRecord& r) const;
    int layerOf(const phys::Proxy& p) const;
    GameObject* objectOf(const phys::Proxy& p) const;

    // --- triggers (world_triggers.cpp) ---
    void findContacts(std::vector<std::pair<phys::ContactEvent, std::uint64_t>>& events);
    void deliverContacts();
    /// Exits owed for contacts of a collider that is going away; delivered at once.
    void dropContacts(Collider& c);
    /// The object that hears contacts of the collider besides its own (nullptr when none or the same).
    GameObject* ownerOf(phys::ColliderRecord& r);
    GameObject* ownerOrSelf(phys::ColliderRecord& r);
    bool isOwnerObject(const GameObject& go);

    GameObject* findOwner(Collider& c);
    /// Exit to each side of an ended contact that heard its Enter.
    void deliverExit(const phys::Contact& c);
    void deliverTo(phys::ContactEvent kind, Collider& self, Collider& other);

    // --- character motion (world_sweep.cpp) ---
    int moveCharacter(CharacterMotion& cm, const glm::vec3& delta, bool& grounded, glm::vec3& velocity);

    // --- queries (world_queries.cpp) ---
    std::vector<const phys::Proxy*> queryScratch;
    std::vector<const phys::Proxy*> triggerScratch;
    /// The solid and trigger trees' proxies by the layers of their colliders (a body is listed once per
    /// collider). A trigger or a sphere query meeting few of them tests these rather than a tree.
    struct LayerIndex {
        std::array<std::vector<const phys::Proxy*>, 32> solids, triggers;
        std::uint32_t step = 0;
        std::uint64_t treeChanges = ~std::uint64_t(0), layerChanges = 0;
    } byLayer;
    /// Bumped whenever a proxy enters or leaves a tree or a collider is placed anew.
    std::uint64_t treeChanges = 0;
    /// byLayer, rebuilt if a step, a tree change or a layer change came since it was built.
    const LayerIndex& layerIndex();
    /// Appends to `out` the proxies of `lists` on the layers of `mask` whose exact bounds meet the box,
    /// and returns true; false (nothing appended) when they are too many to beat the tree.
    static bool collectByLayer(const std::array<std::vector<const phys::Proxy*>, 32>& lists, LayerMask mask,
                               const glm::vec3& lo, const glm::vec3& hi,
                               std::vector<const phys::Proxy*>& out);
    /// Proxies whose exact bounds meet the box, from the given trees, appended to `out`.
    void collectBox(const btDbvt& tree, const glm::vec3& lo, const glm::vec3& hi,
                    std::vector<const phys::Proxy*>& out);
    /// Puts what the collect functions found in join order, whichever way they found it.
    static void sortByJoinOrder(std::vector<const phys::Proxy*>& found);
    /// Every shape of the proxy, with world poses.
    template <class Fn>
    void forEachShape(const phys::Proxy& p, Fn&& fn);
};

template <class Fn>
void PhysicsWorld::Impl::forEachShape(const phys::Proxy& p, Fn&& fn) {
    using namespace phys;
    switch (p.kind) {
        case ProxyKind::Level: {
            LevelPart& part = *p.level->parts[std::size_t(p.levelPart)];
            StaticGeometry* g = p.level->ref.get();
            if (!g) return;
            ShapeRef s{&part.prim, part.pose, nullptr, &part, &g->gameObject(), false};
            fn(s);
            return;
        }
        case ProxyKind::Loose: {
            ColliderRecord& r = *p.collider;
            Collider* c = r.ref.get();
            if (!c) return;
            ShapeRef s{&r.prim, r.pose, &r, nullptr, &c->gameObject(), r.trigger};
            fn(s);
            return;
        }
        case ProxyKind::Body: {
            BodyRecord& b = *p.body;
            if (!b.solid || !b.body) return;
            Pose bp = toPose(b.body->getWorldTransform());
            for (ColliderRecord* r : b.children) {
                Collider* c = r->ref.get();
                if (!c) continue;
                ShapeRef s{&r->prim, bp * r->inBody, r, nullptr, &c->gameObject(), false};
                fn(s);
            }
            return;
        }
    }
}

}  // namespace ob
