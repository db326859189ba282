// Rays, sphere overlaps and closest points: Bullet's bounding-volume tree finds the candidates, exact
// tests on our primitives (and Bullet's own test for triangle meshes) decide.
#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

struct Hit {
    // Distance along the unit direction, in world units; mesh fractions are converted before they
    // are stored here.
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    ShapeRef shape;
};

// Every crossing of the ray with a level mesh (both faces: a closed mesh blocks from inside too).
struct MeshRay : btTriangleRaycastCallback {
    std::vector<std::pair<float, glm::vec3>>* all = nullptr;  // every hit, or only the nearest
    // Real fractions end at 1, so a value still above 1 means nothing was hit.
    float nearest = 2.0f;
    glm::vec3 nearestNormal{0.0f};
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    // Bullet takes the returned value as the new cutoff and skips triangles beyond it. Returning
    // the old cutoff keeps every crossing; returning the fraction narrows the search to nearer
    // ones.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        glm::vec3 n = toGlm(normal);
        float len = glm::length(n);
        // A triangle without area has no direction to normalise, so up stands in for it.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        if (all) {
            all->emplace_back(fraction, n);
            return m_hitFraction;  // keep collecting
        }
        if (fraction < nearest) {
            nearest = fraction;
            nearestNormal = n;
        }
        return fraction;
    }
};

// Narrows the stretch of ray that lies inside all three pairs of planes; an empty stretch is a
// miss. With o.x = 0, invD.x = 1 and a box from 2 to 4, x leaves t 2 to 4. Starting t0 at 0 lets
// an origin inside the box count and drops boxes behind it.
bool slabHit(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& o, const glm::vec3& invD,
             float maxT) {
    float t0 = 0.0f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * invD[i], b = (hi[i] - o[i]) * invD[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

namespace {

// Walks the ray through the tree, calling `onShape(shape, maxT)` for every shape it should test; onShape
// returns the new maximum distance (the nearest hit so far for a first-hit ray).
template <class OnShape>
void walkRay(PhysicsWorld::Impl& w, const glm::vec3& origin, const glm::vec3& d, float maxT, LayerMask mask,
             QueryTriggers triggers, OnShape&& onShape) {
    struct Walk : btDbvt::ICollide {
        PhysicsWorld::Impl* w;
        glm::vec3 origin, invD;
        float limit;
        LayerMask mask;
        QueryTriggers triggers;
        OnShape* onShape;
        void Process(const btDbvtNode* leaf) override {
            auto* px = static_cast<const Proxy*>(leaf->data);
            // The tree goes on using the starting maxT and bounds that may be padded, so this test
            // with the tight box and the shrinking limit is what prunes after a hit.
            if (!slabHit(px->lo, px->hi, origin, invD, limit)) return;
            w->forEachShape(*px, [&](ShapeRef& s) {
                if (s.trigger && triggers == QueryTriggers::Ignore) return;
                // Tested per shape, since one body's proxy can cover colliders on different
                // layers.
                if (!(mask & layerBit(s.object->layer()))) return;
                limit = (*onShape)(s, limit);
            });
        }
    } walk;
    walk.w = &w;
    walk.origin = origin;
    // A large finite number instead of infinity: an origin exactly on a box plane then gives 0 *
    // 1e30 = 0, where infinity would give NaN.
    walk.invD = {d.x != 0.0f ? 1.0f / d.x : 1e30f, d.y != 0.0f ? 1.0f / d.y : 1e30f,
                 d.z != 0.0f ? 1.0f / d.z : 1e30f};
    walk.limit = maxT;
    walk.mask = mask;
    walk.triggers = triggers;
    walk.onShape = &onShape;
    const btVector3 from = toBt(origin), to = toBt(origin + d * maxT), invD = toBt(walk.invD);
    unsigned signs[3] = {walk.invD.x < 0.0f, walk.invD.y < 0.0f, walk.invD.z < 0.0f};
    const btVector3 zero(0, 0, 0);
    // Level geometry first: walls usually end a ray early and then prune the rest.
    for (btDbvt* tree : {&w.levelTree, &w.solidTree, &w.triggerTree}) {
        if (tree == &w.triggerTree && triggers == QueryTriggers::Ignore) continue;
        // The zero extents make it a thin ray. The stack is shared by the whole world, so onShape
        // must not start another ray on it.
        tree->rayTestInternal(tree->m_root, from, to, invD, signs, maxT, zero, zero, w.rayStack, walk);
    }
}

bool rayLength(const PhysicsConfig& config, const glm::vec3& direction, float maxDistance, glm::vec3& d,
               float& maxT) {
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return false;  // also rejects NaN
    // Only the direction is normalised, so distances stay in world units: (0, 0, 4) with a maximum
    // of 10 reaches 10 units, not 40. The configured cap also bounds an infinite request.
    d = direction / len;
    maxT = std::min(maxDistance, std::max(config.maxRayDistance, 1e-3f));
    return true;
}

void fillHit(PhysicsWorld::Impl& w, const glm::vec3& origin, const glm::vec3& d, const Hit& h,
             RaycastHit& out) {
    (void)w;
    out = RaycastHit{};
    out.gameObject = h.shape.object;
    // Level geometry has no collider record, so its hits carry only the object, with collider and
    // rigidbody left at their defaults.
    if (ColliderRecord* r = h.shape.collider) {
        out.collider = r->ref;
        // Triggers and characters are never part of a compound, so their body is looked up through
        // the component instead.
        if (r->body)
            out.rigidbody = r->body->ref;
        else if (Collider* c = r->ref.get())
            out.rigidbody = c->attachedRigidbody();
    }
    out.point = origin + d * h.t;
    // Turned to face the ray's start: a ray along +X that leaves a mesh through a face with normal
    // +X reports -X.
    out.normal = glm::dot(h.normal, d) > 0.0f ? -h.normal : h.normal;
    out.distance = h.t;
}

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    glm::vec3 d;
    float maxT;
    if (!rayLength(impl_->config, direction, maxDistance, d, maxT)) return false;
    Hit best;
    bool found = false;
    walkRay(*impl_, origin, d, maxT, mask, triggers, [&](ShapeRef& s, float limit) {
        float t;
        glm::vec3 n;
        if (s.prim->kind == PrimKind::Mesh) {
            // The segment ends at the current limit, so the fraction is a share of that limit, not
            // of maxT: 0.25 with a limit of 8 is a distance of 2.
            const btVector3 from = toBt(origin), to = toBt(origin + d * limit);
            MeshRay cb(from, to);
            // The cast holds because only addLevel makes Mesh primitives, with this shape type.
            static_cast<btBvhTriangleMeshShape*>(s.levelPart->shape.get())->performRaycast(&cb, from, to);
            if (cb.nearest > 1.0f) return limit;
            t = cb.nearest * limit;
            n = cb.nearestNormal;
        } else if (!rayHit(*s.prim, s.pose, origin, d, limit, t, n)) {
            return limit;
        }
        if (found && t == best.t && joinOrder(s) > joinOrder(best.shape)) return limit;  // a tie
        best = Hit{t, n, s};
        found = true;
        // Becomes the walk's new limit, so shapes farther away are skipped from now on.
        return t;
    });
    if (found && hit) fillHit(*impl_, origin, d, best, *hit);
    return found;
}

// Hits are appended to out, nearest first; what it already holds stays. One mesh can add several
// entries.
void PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              LayerMask mask, QueryTriggers triggers, std::vector<RaycastHit>& out) {
    glm::vec3 d;
    float maxT;
    if (!rayLength(impl_->config, direction, maxDistance, d, maxT)) return;
    std::vector<Hit> hits;
    std::vector<std::pair<float, glm::vec3>> meshHits;
    walkRay(*impl_, origin, d, maxT, mask, triggers, [&](ShapeRef& s, float limit) {
        if (s.prim->kind == PrimKind::Mesh) {
            const btVector3 from = toBt(origin), to = toBt(origin + d * limit);
            MeshRay cb(from, to);
            meshHits.clear();
            cb.all = &meshHits;
            static_cast<btBvhTriangleMeshShape*>(s.levelPart->shape.get())->performRaycast(&cb, from, to);
            for (auto& [fraction, n] : meshHits) hits.push_back(Hit{fraction * limit, n, s});
            // Unlike in raycast, the limit never shrinks, so shapes behind others are still found.
            return limit;
        }
        float t;
        glm::vec3 n;
        if (rayHit(*s.prim, s.pose, origin, d, limit, t, n)) hits.push_back(Hit{t, n, s});
        return limit;
    });
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.t < b.t || (a.t == b.t && joinOrder(a.shape) < joinOrder(b.shape));
    });
    for (const Hit& h : hits) fillHit(*impl_, origin, d, h, out.emplace_back());
}

void PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                 QueryTriggers triggers, std::vector<Collider*>& out) {
    // Rejects NaN along with negative radii; a radius of 0 tests a single point.
    if (!(radius >= 0.0f)) return;
    const glm::vec3 lo = centre - glm::vec3(radius), hi = centre + glm::vec3(radius);
    // A buffer shared by the world's queries: starting another overlap while looping over it would
    // overwrite the candidates.
    std::vector<const Proxy*>& found = impl_->queryScratch;
    found.clear();
    const Impl::LayerIndex& index = impl_->layerIndex();
    // When the layer lists decline the search, the tree collects candidates by box alone, whatever
    // their layer; the mask test below sorts those out.
    if (!Impl::collectByLayer(index.solids, mask, lo, hi, found))
        impl_->collectBox(impl_->solidTree, lo, hi, found);
    if (triggers == QueryTriggers::Include && !Impl::collectByLayer(index.triggers, mask, lo, hi, found))
        impl_->collectBox(impl_->triggerTree, lo, hi, found);
    Impl::sortByJoinOrder(found);
    for (const Proxy* px : found) {
        impl_->forEachShape(*px, [&](ShapeRef& s) {
            // Level boxes and meshes have no collider and are never reported here.
            if (!s.collider || (s.trigger && triggers == QueryTriggers::Ignore)) return;
            if (!touchesSphere(*s.prim, s.pose, centre, radius)) return;
            if (!(mask & layerBit(s.object->layer()))) return;
            if (Collider* c = s.collider->ref.get()) out.push_back(c);
        });
    }
}

bool PhysicsWorld::closestPoint(const Collider& collider, const glm::vec3& point, glm::vec3& out) const {
    const ColliderRecord* r = impl_->colliders.at(collider.physicsSlot().index);
    // The slot index alone is not proof: the record must also point back to this very collider.
    if (!r || r->ref.get() != &collider || r->prim.kind == PrimKind::Empty) return false;
    if (!r->loose() && !(r->body && r->body->body)) return false;  // placed nowhere yet
    // The qualifier is needed, since the plain name would find this method itself.
    out = phys::closestPoint(r->prim, impl_->shapePose(*r), point);
    return true;
}

}  // namespace ob
