// Character motion: the capsule is swept through the world in three passes (up by the step offset, along
// the ground with sliding, then down to the ground again), as character controllers in games do.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/world_impl.h"

namespace ob {

using namespace phys;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr int kSlideIterations = 4;

struct SweepHit {
    bool hit = false;
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

// What the capsule may bump into: solid static and kinematic things on layers that meet its own, not
// its own parts.
struct Blocker {
    PhysicsWorld::Impl* w = nullptr;
    ColliderRecord* self = nullptr;
    GameObject* selfOwner = nullptr;
    int layer = 0;

    bool accepts(const btCollisionObject* obj) const {
        auto* p = static_cast<const Proxy*>(obj->getUserPointer());
        if (!p || p == &self->proxy) return false;
        if (p->kind == ProxyKind::Loose && p->collider->trigger) return false;
        if (p->kind == ProxyKind::Body && (!p->body->kinematic || !p->body->solid)) return false;
        if (!w->config.layers.meet(layer, w->layerOf(*p))) return false;
        GameObject* other = p->kind == ProxyKind::Loose ? w->ownerOrSelf(*p->collider) : w->objectOf(*p);
        return other != selfOwner;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const Blocker* blocker;
    btVector3 dir;
    SweepCallback(const Blocker& b, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), blocker(&b), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocker->accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are leaving or sliding along do not stop us.
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PushOut : btCollisionWorld::ContactResultCallback {
    const Blocker* blocker;
    const btCollisionObject* self;
    float depth = 0.0f;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocker->accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d >= 0.0f || -d <= depth) return 0;
        depth = -d;
        normal = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

}  // namespace

int PhysicsWorld::Impl::moveCharacter(CharacterMotion& cm, const glm::vec3& delta, bool& grounded,
                                      glm::vec3& velocity) {
    ColliderRecord* r = record(cm);
    if (!r) return kCollidedNone;
    syncCollider(*r);  // code may have moved or resized it since the last step
    r = record(cm);
    if (!r || !r->object || !r->shape) {
        cm.transform().setPosition(cm.transform().position() + delta);
        grounded = false;
        return kCollidedNone;
    }
    Blocker blocker{this, r, ownerOrSelf(*r), cm.gameObject().layer()};
    auto* shape = static_cast<btConvexShape*>(r->shape.get());
    const float skin = std::max(cm.skinWidth, 1e-4f);
    const float stepOffset = std::max(cm.stepOffset, 0.0f);
    const float minUp = std::cos(glm::radians(std::clamp(cm.slopeLimit, 0.0f, 90.0f))) - 1e-4f;
    auto walkable = [&](const glm::vec3& n) { return n.y >= minUp; };

    auto placeAt = [&](const glm::vec3& p) {
        r->pose.p = p;
        r->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
        world.updateSingleAabb(r->object.get());
        glm::vec3 lo, hi;
        primBounds(r->prim, r->pose, lo, hi);
        setBounds(solidTree, r->proxy, lo, hi);
    };
    auto sweep = [&](const glm::vec3& from, const glm::vec3& dir, float len) {
        SweepHit h;
        if (len <= 1e-7f) return h;
        const btVector3 a = toBt(from), b = toBt(from + dir * len);
        SweepCallback cb(blocker, a, b);
        world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), a),
                              btTransform(btQuaternion::getIdentity(), b), cb, 0.0f);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * len;
        h.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
        h.point = toGlm(cb.m_hitPointWorld);
        return h;
    };
    // Slides `move` from p along what it meets. Side passes treat steep faces as upright walls so a wall
    // never lifts the capsule; the down pass stops on walkable ground.
    enum class Pass { Side, Down };
    struct Slid {
        glm::vec3 p;
        bool hit = false;
        bool ground = false;
        glm::vec3 groundNormal{0.0f};
        glm::vec3 groundPoint{0.0f};
    };
    // The normal of the face just below a contact point (stepping a little into the obstacle), if any.
    auto faceBelow = [&](const SweepHit& h, glm::vec3& normal) {
        glm::vec3 into{-h.normal.x, 0.0f, -h.normal.z};
        float l = glm::length(into);
        into = l > 1e-4f ? into / l : glm::vec3(0.0f);
        RaycastHit below;
        LayerMask m = config.layers.meetMask(blocker.layer);
        if (!PhysicsWorld::of(*engine).raycast(h.point + kUp * 0.05f + into * 0.01f, -kUp, &below, 0.1f, m,
                                               QueryTriggers::Ignore))
            return false;
        normal = below.normal;
        return true;
    };
    auto slide = [&](glm::vec3 p, glm::vec3 move, Pass pass) {
        Slid out;
        const glm::vec3 wanted = move;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(move);
            if (len < 1e-6f) break;
            glm::vec3 dir = move / len;
            // Look a skin further than the move, so the capsule never ends closer than its skin.
            SweepHit h = sweep(p, dir, len + skin);
            if (!h.hit || h.distance - skin >= len) {
                p += move;
                break;
            }
            out.hit = true;
            float go = std::clamp(h.distance - skin, 0.0f, len);
            p += dir * go;
            glm::vec3 n = h.normal;
            glm::vec3 face;
            if (pass == Pass::Down && n.y > 0.0f) {
                // On a step's edge the contact normal leans; the face below tells the truth.
                if (walkable(n) || (faceBelow(h, face) && walkable(face))) {
                    out.ground = true;
                    out.groundNormal = n;
                    out.groundPoint = h.point;
                    break;
                }
            }
            // Along the ground only real slopes lift the capsule; an edge or a wall is upright to it
            // (stepping up is the up pass's job).
            const bool slope =
                pass == Pass::Side && walkable(n) && faceBelow(h, face) && glm::dot(face, n) > 0.98f;
            if (pass == Pass::Side && !slope) {
                n.y = 0.0f;
                float nl = glm::length(n);
                if (nl < 1e-4f) break;
                n /= nl;
            }
            glm::vec3 left = move - dir * go;
            move = left - n * glm::dot(left, n);
            if (glm::dot(move, wanted) <= 0.0f) break;  // would turn back: stop instead of jittering
        }
        out.p = p;
        return out;
    };

    const glm::vec3 start = r->pose.p;
    glm::vec3 pos = start;
    // Pushed out of anything that moved into us since the last move.
    for (int i = 0; i < 4; ++i) {
        PushOut push;
        push.blocker = &blocker;
        push.self = r->object.get();
        world.contactTest(r->object.get(), push);
        const glm::vec3 n = toGlm(push.normal);
        if (push.depth <= 1e-4f || glm::dot(n, n) < 1e-12f) break;
        pos += glm::normalize(n) * (push.depth + 1e-3f);
        placeAt(pos);
    }

    const float rise = std::max(delta.y, 0.0f);
    const float fall = std::max(-delta.y, 0.0f);
    const glm::vec3 across{delta.x, 0.0f, delta.z};
    const bool moving = glm::length(delta) >= cm.minMoveDistance;

    struct Attempt {
        glm::vec3 p;
        int flags = kCollidedNone;
        bool stepped = false;
        bool landedSteep = false;  // the step ended on something it may not stand on
        bool ground = false;
    };
    // Ground met after stepping may be no higher than a step above where the feet started.
    const float feetToCentre = r->prim.halfSegment + r->prim.radius;
    const float highestStep = pos.y - feetToCentre + stepOffset + 0.5f * skin;
    auto attempt = [&](bool useStep) {
        Attempt a;
        glm::vec3 p = pos;
        const float up = rise + (useStep ? stepOffset : 0.0f);
        float climbed = 0.0f;
        if (up > 0.0f) {
            SweepHit h = sweep(p, kUp, up + skin);
            const bool blocked = h.hit && h.distance - skin < up;
            float go = blocked ? std::max(0.0f, h.distance - skin) : up;
            p += kUp * go;
            if (blocked && rise > 0.0f) a.flags |= kCollidedAbove;
            climbed = std::max(0.0f, go - rise);  // the part of the rise that was the step
        }
        a.stepped = climbed > 0.0f;
        Slid side = slide(p, across, Pass::Side);
        p = side.p;
        if (side.hit) a.flags |= kCollidedSides;
        const float drop = climbed + fall;
        if (drop > 0.0f) {
            Slid down = slide(p, -kUp * drop, Pass::Down);
            p = down.p;
            if (down.hit) a.flags |= kCollidedBelow;
            a.ground = down.ground;
            a.landedSteep = (down.hit && !down.ground) || (down.ground && down.groundPoint.y > highestStep);
        }
        a.p = p;
        return a;
    };

    Attempt best{pos};
    if (moving) {
        best = attempt(glm::length(across) > 1e-6f && stepOffset > 0.0f);
        // Stepping onto a slope too steep to stand on would let the capsule creep up it: walk without it.
        if (best.stepped && best.landedSteep) best = attempt(false);
    }
    pos = best.p;
    grounded = best.ground;
    if (!grounded && rise <= 0.0f) {
        // Standing still or walking on level ground: is there ground just below the skin?
        Slid probe = slide(pos, -kUp * 0.02f, Pass::Down);
        grounded = probe.ground;
        if (grounded) best.flags |= kCollidedBelow;
    }
    placeAt(pos);
    cm.transform().setPosition(cm.transform().position() + (pos - start));
    const float dt = engine->time().deltaTime;
    velocity = dt > 0.0f ? (pos - start) / dt : glm::vec3(0.0f);
    return best.flags;
}

}  // namespace ob
