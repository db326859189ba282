// Level geometry: each box of a StaticGeometry becomes a static Bullet object, its mesh one more.
#include "engine/core/math.h"
#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

void PhysicsWorld::Impl::addLevel(StaticGeometry& g) {
    if (tearingDown) return;
    for (auto& l : levels.items)
        if (l && l->ref.get() == &g) return;
    auto rec = std::make_unique<LevelRecord>();
    rec->ref = &g;
    const WorldFrame f = worldFrame(g.transform());
    // Copies of the source data, which syncLevels compares with the component to notice edits.
    rec->boxes = g.boxes;
    rec->vertices = g.meshVertices;
    rec->indices = g.meshIndices;
    rec->frame = f;
    const Pose object{f.position, f.rotation};
    // Expects the part's shape and pose to be set. Bullet and the tree keep raw pointers into the
    // part, so it lives on the heap and may move between owners but not in memory.
    auto addPart = [&](std::unique_ptr<LevelPart> part) {
        part->joined = ++joins;
        part->object = std::make_unique<btCollisionObject>();
        part->object->setCollisionShape(part->shape.get());
        part->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        part->object->setWorldTransform(toBt(part->pose));
        // The part is not in the list yet, so the current size is the index it is about to get.
        part->proxy = Proxy{ProxyKind::Level, nullptr, nullptr, rec.get(), int(rec->parts.size())};
        part->object->setUserPointer(&part->proxy);
        // Static against static is masked out, so level parts make no pairs among themselves.
        world.addCollisionObject(part->object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        part->object->forceActivationState(ISLAND_SLEEPING);
        btVector3 lo, hi;
        part->shape->getAabb(toBt(part->pose), lo, hi);
        setBounds(levelTree, part->proxy, toGlm(lo), toGlm(hi));
        rec->parts.push_back(std::move(part));
    };
    for (const StaticBox& box : g.boxes) {
        // A mirrored object has negative scale, but half extents must be positive: size 2 at scale
        // -3 gives 3.
        glm::vec3 half = box.size * 0.5f * glm::abs(f.scale);
        if (half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f) continue;
        auto part = std::make_unique<LevelPart>();
        part->prim.kind = PrimKind::Box;
        part->prim.half = half;
        // Scale, then rotate, then move: a centre of (1, 0, 0) at scale 2 on an unrotated object
        // at (5, 0, 0) lands at (7, 0, 0).
        part->pose = object * Pose{box.center * f.scale, eulerToQuat(box.rotation)};
        part->shape = std::make_unique<btBoxShape>(toBt(half));
        addPart(std::move(part));
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    const auto& v = g.meshVertices;
    const auto& idx = g.meshIndices;
    // Leftover indices that do not fill a triangle are ignored: 7 indices make 2 triangles.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        auto valid = [&](int k) { return k >= 0 && std::size_t(k) < v.size(); };
        // One bad index drops its whole triangle and leaves the others.
        if (!valid(idx[i]) || !valid(idx[i + 1]) || !valid(idx[i + 2])) continue;
        // Vertices are baked into world space, scale included, so the mesh part's pose is left
        // untouched and rays need no transform.
        mesh->addTriangle(toBt(g.transform().transformPoint(v[std::size_t(idx[i])])),
                          toBt(g.transform().transformPoint(v[std::size_t(idx[i + 1])])),
                          toBt(g.transform().transformPoint(v[std::size_t(idx[i + 2])])), false);
    }
    if (mesh->getNumTriangles() > 0) {
        auto part = std::make_unique<LevelPart>();
        part->prim.kind = PrimKind::Mesh;
        // The shape reads its triangles from this mesh without owning it, so the part must hold
        // both.
        part->mesh = std::move(mesh);
        part->shape = std::make_unique<btBvhTriangleMeshShape>(part->mesh.get(), true);
        addPart(std::move(part));
    }
    levels.add(std::move(rec));
}

void PhysicsWorld::Impl::removeLevel(StaticGeometry& g) {
    for (std::size_t i = 0; i < levels.items.size(); ++i) {
        LevelRecord* l = levels.items[i].get();
        if (!l || l->ref.get() != &g) continue;
        for (auto& part : l->parts) {
            // Must come before the removal, which takes away the broadphase box wakeAround
            // searches; sleeping bodies that rested on the part would otherwise stay hanging in
            // the air.
            wakeAround(*part->object);
            world.removeCollisionObject(part->object.get());
            dropLeaf(levelTree, part->proxy);
        }
        levels.take(int(i));
        return;
    }
}

void PhysicsWorld::Impl::syncLevels() {
    // Compares exactly and in order, so merely reordering the boxes counts as a change.
    auto sameBoxes = [](const std::vector<StaticBox>& a, const std::vector<StaticBox>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].center != b[i].center || a[i].size != b[i].size || a[i].rotation != b[i].rotation)
                return false;
        return true;
    };
    for (std::size_t i = 0; i < levels.items.size(); ++i) {
        LevelRecord* l = levels.items[i].get();
        StaticGeometry* g = l ? l->ref.get() : nullptr;
        if (!g) continue;
        const WorldFrame f = worldFrame(g->transform());
        if (sameBoxes(l->boxes, g->boxes) && l->vertices == g->meshVertices && l->indices == g->meshIndices &&
            l->frame.position == f.position && l->frame.rotation == f.rotation && l->frame.scale == f.scale)
            continue;
        // A change rebuilds the whole level, with new join numbers. This call frees l, so only g
        // may be used from here on.
        removeLevel(*g);
        addLevel(*g);
    }
}

}  // namespace ob
