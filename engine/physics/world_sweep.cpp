// Character motion: the capsule is swept through the world in three passes (up by the step offset, along
// the ground with sliding, then down to the ground again), as character controllers in games do.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/slide_plane.h"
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

struct Slid {
    glm::vec3 p;
    bool hit = false;
    bool ground = false;
    glm::vec3 groundPoint{0.0f};
};

struct Attempt {
    glm::vec3 p;
    int flags = kCollidedNone;
    bool stepped = false;
    bool landedSteep = false;  // the step ended on something it may not stand on
    bool ground = false;
};

// One move of one capsule: what blocks it, the casts it makes and the passes built on them.
class Mover {
public:
    Mover(PhysicsWorld::Impl& w, ColliderRecord& r, CharacterMotion& cm)
        : w_(w),
          r_(r),
          blocker_{&w, &r, w.ownerOrSelf(r), cm.gameObject().layer()},
          shape_(static_cast<btConvexShape*>(r.shape.get())),
          skin_(std::max(cm.skinWidth, 1e-4f)),
          stepOffset_(std::max(cm.stepOffset, 0.0f)),
          minUp_(std::cos(glm::radians(std::clamp(cm.slopeLimit, 0.0f, 90.0f))) - 1e-4f) {}

    float skin() const { return skin_; }
    float stepOffset() const { return stepOffset_; }

    void placeAt(const glm::vec3& p) {
        r_.pose.p = p;
        r_.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
        w_.world.updateSingleAabb(r_.object.get());
        glm::vec3 lo, hi;
        primBounds(r_.prim, r_.pose, lo, hi);
        w_.setBounds(w_.solidTree, r_.proxy, lo, hi);
    }

    // --- collide: out of anything that moved into the capsule since its last move ---
    glm::vec3 pushOut(glm::vec3 pos) {
        for (int i = 0; i < 4; ++i) {
            PushOut push;
            push.blocker = &blocker_;
            push.self = r_.object.get();
            w_.world.contactTest(r_.object.get(), push);
            const glm::vec3 n = toGlm(push.normal);
            if (push.depth <= 1e-4f || glm::dot(n, n) < 1e-12f) break;
            pos += glm::normalize(n) * (push.depth + 1e-3f);
            placeAt(pos);
        }
        return pos;
    }

    // --- cast: the capsule swept from `from`, and the face under a contact ---
    SweepHit cast(const glm::vec3& from, const glm::vec3& dir, float len) const {
        SweepHit h;
        if (len <= 1e-7f) return h;
        const btVector3 a = toBt(from), b = toBt(from + dir * len);
        SweepCallback cb(blocker_, a, b);
        w_.world.convexSweepTest(shape_, btTransform(btQuaternion::getIdentity(), a),
                                 btTransform(btQuaternion::getIdentity(), b), cb, 0.0f);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * len;
        h.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
        h.point = toGlm(cb.m_hitPointWorld);
        return h;
    }

    // The normal of the face just below a contact point (stepping a little into the obstacle), if any.
    std::optional<glm::vec3> faceBelow(const SweepHit& h) const {
        glm::vec3 into{-h.normal.x, 0.0f, -h.normal.z};
        const float l = glm::length(into);
        into = l > 1e-4f ? into / l : glm::vec3(0.0f);
        RaycastHit below;
        const LayerMask m = w_.config.layers.meetMask(blocker_.layer);
        if (!PhysicsWorld::of(*w_.engine)
                 .raycast(h.point + kUp * 0.05f + into * 0.01f, -kUp, &below, 0.1f, m, QueryTriggers::Ignore))
            return std::nullopt;
        return below.normal;
    }

    // Slides `move` from p along what it meets, keeping a skin's gap to it.
    Slid slide(glm::vec3 p, glm::vec3 move, SlidePass pass) const {
        Slid out;
        const glm::vec3 wanted = move;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(move);
            if (len < 1e-6f) break;
            const glm::vec3 dir = move / len;
            // Look a skin further than the move, so the capsule never ends closer than its skin.
            const SweepHit h = cast(p, dir, len + skin_);
            if (!h.hit || h.distance - skin_ >= len) {
                p += move;
                break;
            }
            out.hit = true;
            const float go = std::clamp(h.distance - skin_, 0.0f, len);
            p += dir * go;
            const SlideOutcome next =
                slideOnPlane(pass, h.normal, move - dir * go, wanted, minUp_, [&] { return faceBelow(h); });
            if (next.kind == SlideKind::Ground) {
                out.ground = true;
                out.groundPoint = h.point;
            }
            if (next.kind != SlideKind::Slide) break;
            move = next.move;
        }
        out.p = p;
        return out;
    }

    // Up by the rise (and the step offset when stepping), along the ground, then down again.
    Attempt attempt(const glm::vec3& from, const glm::vec3& delta, bool useStep, float highestStep) const {
        Attempt a;
        glm::vec3 p = from;
        const float rise = std::max(delta.y, 0.0f);
        const float fall = std::max(-delta.y, 0.0f);
        const float up = rise + (useStep ? stepOffset_ : 0.0f);
        float climbed = 0.0f;
        if (up > 0.0f) {
            const SweepHit h = cast(p, kUp, up + skin_);
            const bool blocked = h.hit && h.distance - skin_ < up;
            const float go = blocked ? std::max(0.0f, h.distance - skin_) : up;
            p += kUp * go;
            if (blocked && rise > 0.0f) a.flags |= kCollidedAbove;
            climbed = std::max(0.0f, go - rise);  // the part of the rise that was the step
        }
        a.stepped = climbed > 0.0f;
        const Slid side = slide(p, {delta.x, 0.0f, delta.z}, SlidePass::Side);
        p = side.p;
        if (side.hit) a.flags |= kCollidedSides;
        const float drop = climbed + fall;
        if (drop > 0.0f) {
            const Slid down = slide(p, -kUp * drop, SlidePass::Down);
            p = down.p;
            if (down.hit) a.flags |= kCollidedBelow;
            a.ground = down.ground;
            a.landedSteep = (down.hit && !down.ground) || (down.ground && down.groundPoint.y > highestStep);
        }
        a.p = p;
        return a;
    }

private:
    PhysicsWorld::Impl& w_;
    ColliderRecord& r_;
    Blocker blocker_;
    btConvexShape* shape_;
    float skin_;
    float stepOffset_;
    float minUp_;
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
    Mover mover(*this, *r, cm);
    const glm::vec3 start = r->pose.p;
    const glm::vec3 pos = mover.pushOut(start);

    // Ground met after stepping may be no higher than a step above where the feet started.
    const float feetToCentre = r->prim.halfSegment + r->prim.radius;
    const float highestStep = pos.y - feetToCentre + mover.stepOffset() + 0.5f * mover.skin();
    const bool across = glm::length(glm::vec3(delta.x, 0.0f, delta.z)) > 1e-6f;
    Attempt best{pos};
    if (glm::length(delta) >= cm.minMoveDistance) {
        best = mover.attempt(pos, delta, across && mover.stepOffset() > 0.0f, highestStep);
        // Stepping onto a slope too steep to stand on would let the capsule creep up it: walk without it.
        if (best.stepped && best.landedSteep) best = mover.attempt(pos, delta, false, highestStep);
    }
    grounded = best.ground;
    if (!grounded && delta.y <= 0.0f) {
        // Standing still or walking on level ground: is there ground just below the skin?
        grounded = mover.slide(best.p, -kUp * 0.02f, SlidePass::Down).ground;
        if (grounded) best.flags |= kCollidedBelow;
    }
    mover.placeAt(best.p);
    cm.transform().setPosition(cm.transform().position() + (best.p - start));
    const float dt = engine->time().deltaTime;
    velocity = dt > 0.0f ? (best.p - start) / dt : glm::vec3(0.0f);
    return best.flags;
}

}  // namespace ob
