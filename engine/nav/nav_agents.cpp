// Agents' slots and their per-step motion: placement, following the object when the game moves it,
// the approach to a leg's end, link waits and crossings, and writing the object's pose.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/nav/nav_world_impl.h"

namespace ob {

namespace {

constexpr float kMovedBy = 1e-3f;       // metres: the object moved by someone else
constexpr float kArriveSlack = 0.01f;   // metres: close enough to a leg's end
constexpr float kSnapDistance = 0.05f;  // metres: closer than this, the agent steps onto the point
// Agents bound for one link start keep each other off it: one that came within this many radii of it and
// got no nearer (by kLinkProgress) for kLinkStall seconds gets on the link where it stands.
constexpr float kLinkHeldRadii = 4.0f;
constexpr float kLinkProgress = 0.05f;
constexpr float kLinkStall = 1.0f;

float dist2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }

bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
           a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType;
}

float stopDistance(const AgentSlot& s, const NavMeshAgent& a) {
    return s.legEndsAtLink ? 0.0f : std::max(a.stoppingDistance, 0.0f);
}

// How near a leg's end the straight, braking approach takes over.
float approachRange(const NavMeshAgent& a, float radius, float stop, float dt) {
    const float v = std::max(a.speed, 0.0f), acc = std::max(a.acceleration, 0.01f);
    return std::max(2.0f * radius, v * v / (2.0f * acc)) + stop + v * dt;
}

}  // namespace

// --- slots ---

AgentSlot* NavWorld::Impl::slot(NavAgentId id) {
    return id.world == serial ? slots.find({id.index, id.generation}) : nullptr;
}

bool NavWorld::isValid(NavAgentId id) const { return impl_->slot(id) != nullptr; }

void NavWorld::setViewpoint(const glm::vec3& eye) {
    impl_->viewpoint = eye;
    impl_->viewpointFrame = impl_->engine.time().frameCount;
}

bool NavWorld::steersCheaply(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s && s->far;
}

NavAgentId NavWorld::Impl::addAgent(NavMeshAgent& a) {
    AgentSlot s;
    s.owner = Ref<NavMeshAgent>(&a);
    // Room for the longest tail past a link (and the moved end), made here: agents plan again and
    // again while they chase, and a step allocates nothing.
    s.tail.reserve(std::size_t(kMaxCorners) + 1);
    const PoolHandle h = slots.allocate(std::move(s));
    return {serial, h.index, h.generation};
}

void NavWorld::Impl::removeAgent(NavAgentId id) {
    AgentSlot* s = slot(id);
    if (!s) return;
    if (s->crowd >= 0 && crowd) crowd->removeAgent(s->crowd);
    slots.free({id.index, id.generation});  // every handle to this slot reads invalid from now on
}

bool NavWorld::Impl::farFromViewpoint(const AgentSlot& s, const NavMeshAgent& a) const {
    if (viewpointFrame < engine.time().frameCount - 1) return false;  // nobody is looking
    const glm::vec3 d = a.transform().position() - viewpoint;
    // Two ranges, so an agent on the edge does not switch back and forth every step.
    const float range = s.far ? NavWorld::kNearRange : NavWorld::kFarRange;
    return glm::dot(d, d) > range * range;
}

void NavWorld::Impl::pushParams(AgentSlot& s, const NavMeshAgent& a) {
    s.far = farFromViewpoint(s, a);
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.05f, def.maxAgentRadius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.01f);
    p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
    // Neighbours and walls this near steer it, and it looks this far ahead for shortcuts; wider costs
    // more. Far from the player's eye nobody sees the difference.
    p.collisionQueryRange = p.radius * (s.far ? 5.0f : 8.0f);
    p.pathOptimizationRange = p.radius * (s.far ? 12.0f : 30.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (!s.far) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    // Velocity sampling treats the mesh border as a wall to keep off, so it is left out on the last
    // stretch to a point (which often lies on the border: a link's end, a ledge).
    const bool closing = s.phase == AgentPhase::Approach || s.phase == AgentPhase::Arrived ||
                         s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing;
    if (def.avoidanceQuality > 0 && !closing && !s.far) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(def.avoidanceQuality - 1);
    }
    p.queryFilterType = 0;
    if (s.crowd >= 0 && !sameParams(p, s.sent)) crowd->updateAgentParameters(s.crowd, &p);
    s.sent = p;
}

// --- placement ---

bool NavWorld::Impl::place(AgentSlot& s, const NavMeshAgent& a, const glm::vec3& surfacePoint) {
    if (!crowd) return false;
    float c[3], ext[3], nearest[3];
    toFloats(surfacePoint, c);
    toFloats(def.placementExtents, ext);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, ext, walkFilter(), &ref, nearest)) || !ref) return false;
    if (s.crowd < 0) {
        pushParams(s, a);
        int idx = crowd->addAgent(nearest, &s.sent);
        if (idx < 0) {
            if (!crowdFullLogged)
                log::warning("navmesh: more than ", def.maxAgents, " agents; the rest stay put");
            crowdFullLogged = true;
            return false;
        }
        s.crowd = idx;
    }
    teleport(s, ref, nearest);
    return true;
}

bool NavWorld::Impl::placeAtObject(AgentSlot& s, const NavMeshAgent& a) {
    s.wrote = false;
    return place(s, a, a.transform().position() - glm::vec3(0.0f, a.baseOffset, 0.0f));
}

void NavWorld::Impl::teleport(AgentSlot& s, dtPolyRef ref, const float* pos) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return;
    crowd->resetMoveTarget(s.crowd);
    ag->corridor.reset(ref, pos);
    ag->boundary.reset();
    dtVcopy(ag->npos, pos);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->disp, 0, 0, 0);
    ag->desiredSpeed = 0.0f;
    ag->ncorners = 0;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->partial = false;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    if (s.phase != AgentPhase::OnLink && s.phase != AgentPhase::Traversing) s.phase = AgentPhase::Idle;
}

void NavWorld::Impl::stand(AgentSlot& s, bool halt) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return;
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(s.crowd, zero);
    if (halt) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

bool NavWorld::Impl::warp(AgentSlot& s, NavMeshAgent& a, const glm::vec3& position) {
    if (!ensureMesh() || !place(s, a, position)) return false;
    s.phase = AgentPhase::Idle;
    s.hasDestination = false;
    clearPath(s, NavMeshPathStatus::PathInvalid);
    s.wrote = false;
    writeTransform(s, a, crowdAgent(s)->npos, 0.0f);
    return true;
}

// --- links ---

void NavWorld::Impl::arriveAtLink(AgentSlot& s, NavMeshAgent& a) {
    stand(s, true);
    s.phase = a.autoTraverseOffMeshLink ? AgentPhase::Traversing : AgentPhase::OnLink;
    s.linkTime = 0.0f;
}

bool NavWorld::Impl::heldOffLink(AgentSlot& s, const NavMeshAgent& a, const float* pos, float radius,
                                 float dt) {
    const float d = dist2D(pos, s.legTarget);
    if (dtVdist2DSqr(s.linkWatched, s.legTarget) > 1e-4f || d > kLinkHeldRadii * radius ||
        d < s.linkNearest - kLinkProgress) {
        dtVcopy(s.linkWatched, s.legTarget);
        s.linkNearest = d;
        s.linkStalled = 0.0f;
        return false;
    }
    if (a.isStopped) return false;  // standing by choice, not held
    s.linkStalled += dt;
    return s.linkStalled >= kLinkStall;
}

void NavWorld::Impl::completeLink(AgentSlot& s, NavMeshAgent& a) {
    if (s.phase != AgentPhase::OnLink && s.phase != AgentPhase::Traversing) return;
    s.phase = AgentPhase::Idle;
    float ext[3], nearest[3];
    toFloats(def.placementExtents, ext);
    dtPolyRef ref = 0;
    if (query && dtStatusSucceed(query->findNearestPoly(s.link.end, ext, walkFilter(), &ref, nearest)) && ref)
        teleport(s, ref, nearest);
    s.legEndsAtLink = false;
    s.link = {};
    s.wrote = false;  // the object was carried across by the game; from here we move it again
    if (!s.hasDestination) {
        clearPath(s, s.status);
    } else if (crowdAgent(s)) {
        planRoute(s, a);
    } else {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        s.planPending = true;  // once the agent is placed again
    }
}

// --- per step ---

bool NavWorld::Impl::followObject(AgentSlot& s, NavMeshAgent& a) {
    // The game put the object somewhere else (a spawn, a teleport): the agent goes with it.
    if (!a.updatePosition || !s.wrote || s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing)
        return false;
    if (glm::distance(a.transform().position(), s.lastWritten) <= kMovedBy) return false;
    return placeAtObject(s, a);
}

void NavWorld::Impl::preStep(AgentSlot& s, NavMeshAgent& a) {
    const bool onLink = s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing;
    if (s.crowd < 0 && (onLink || !placeAtObject(s, a))) return;
    pushParams(s, a);
    if (followObject(s, a) && s.hasDestination) s.planPending = true;
    if (s.planPending && s.hasDestination && !onLink) {
        // A re-plan of a path still being walked waits for the step's budget; a missing one does not.
        const bool walking = s.phase != AgentPhase::Idle;
        if (!walking || replanBudget > 0) {
            if (walking) --replanBudget;
            planRoute(s, a);
        }
    }
}

void NavWorld::Impl::postStep(AgentSlot& s, NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return;
    const float radius = s.sent.radius;
    const float stop = stopDistance(s, a);
    if (s.legEndsAtLink && (s.phase == AgentPhase::Walking || s.phase == AgentPhase::Approach) &&
        heldOffLink(s, a, ag->npos, radius, dt)) {
        writeTransform(s, a, ag->npos, dt);
        arriveAtLink(s, a);
        return;
    }
    switch (s.phase) {
        case AgentPhase::Walking: {
            const bool endSeen =
                ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            if (!endSeen) break;
            float left = 0.0f;
            const float* from = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                left += dtVdist(from, &ag->cornerVerts[i * 3]);
                from = &ag->cornerVerts[i * 3];
            }
            if (ag->ncorners == 0) left = dtVdist(ag->npos, s.legTarget);
            if (!s.legEndsAtLink && left <= stop + kArriveSlack) {
                s.phase = AgentPhase::Arrived;
                stand(s, false);
            } else if (ag->ncorners <= 1 &&
                       dist2D(ag->npos, s.legTarget) <= approachRange(a, radius, stop, dt)) {
                s.phase = AgentPhase::Approach;
            }
            break;
        }
        case AgentPhase::Arrived:
            // Pushed off the spot: walk back.
            if (dist2D(ag->npos, s.legTarget) - stop > std::max(0.3f, 0.5f * radius))
                s.phase = AgentPhase::Approach;
            break;
        case AgentPhase::Traversing: {
            if (!a.isStopped) s.linkTime += dt;
            const glm::vec3 p0 = toVec(s.link.start), p1 = toVec(s.link.end);
            const float duration = std::max(glm::distance(p0, p1) / std::max(a.speed, 0.1f), 0.05f);
            const float t = std::min(s.linkTime / duration, 1.0f);
            float p[3];
            toFloats(p0 + (p1 - p0) * t, p);
            writeTransform(s, a, p, dt);
            if (t >= 1.0f) completeLink(s, a);
            return;
        }
        default:
            break;
    }
    if (s.phase == AgentPhase::Approach) {
        // Straight at the point, braking with the agent's acceleration so it stops on it.
        const float d = dist2D(ag->npos, s.legTarget);
        float gap = d - stop;
        if (gap > kArriveSlack && gap <= kSnapDistance) {
            // The last few centimetres in one move, along the surface, instead of creeping.
            float p[3];
            const float t = gap / d;
            for (int i = 0; i < 3; ++i) p[i] = ag->npos[i] + (s.legTarget[i] - ag->npos[i]) * t;
            ag->corridor.movePosition(p, query, walkFilter());
            dtVcopy(ag->npos, ag->corridor.getPos());
            gap = dist2D(ag->npos, s.legTarget) - stop;
        }
        if (gap <= kArriveSlack) {
            writeTransform(s, a, ag->npos, dt);
            if (s.legEndsAtLink) {
                arriveAtLink(s, a);
                return;
            }
            s.phase = AgentPhase::Arrived;
            stand(s, true);
        } else if (d > 2.0f * approachRange(a, radius, stop, dt) + 1.0f) {
            planRoute(s, a);  // pushed far off the straight line: walk a corridor again
        } else {
            const float top = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
            const float v =
                std::min({top, std::sqrt(2.0f * std::max(a.acceleration, 0.01f) * gap), gap / dt});
            const float vel[3] = {(s.legTarget[0] - ag->npos[0]) / d * v, 0.0f,
                                  (s.legTarget[2] - ag->npos[2]) / d * v};
            crowd->requestMoveVelocity(s.crowd, vel);
        }
    }
    if (s.phase != AgentPhase::OnLink) writeTransform(s, a, ag->npos, dt);
}

void NavWorld::Impl::writeTransform(AgentSlot& s, NavMeshAgent& a, const float* pos, float dt) {
    Transform& t = a.transform();
    if (a.updatePosition) {
        const glm::vec3 p = toVec(pos) + glm::vec3(0.0f, a.baseOffset, 0.0f);
        if (!s.wrote || p != s.lastWritten) t.setPosition(p);
        s.lastWritten = p;
        s.wrote = true;
    }
    if (!a.updateRotation || dt <= 0.0f) return;
    glm::vec3 dir(0.0f);
    if (s.phase == AgentPhase::Traversing) {
        dir = toVec(s.link.end) - toVec(s.link.start);
    } else if (const dtCrowdAgent* ag = crowdAgent(s)) {
        dir = toVec(ag->vel);
    }
    dir.y = 0.0f;
    if (glm::dot(dir, dir) < 1e-4f) return;
    const glm::vec3 f = t.forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float target = glm::degrees(std::atan2(dir.x, dir.z));
    const float step = std::max(a.angularSpeed, 0.0f) * dt;
    const float delta = std::clamp(deltaAngle(current, target), -step, step);
    if (delta == 0.0f) return;
    t.setRotation(glm::angleAxis(glm::radians(current + delta), kWorldUp));
}

}  // namespace ob
