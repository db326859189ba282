// Paths: planning a destination into legs cut at off-mesh links, following a destination that moves
// a little without a full plan, and what the agent reports about its path.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/nav/nav_world_impl.h"

namespace ob {

namespace {

constexpr float kFollowSlack = 1.0f;    // metres a destination may drift before a full plan is due
constexpr float kBlockedSlack = 0.05f;  // metres: a moved target that fell short of the point is blocked
constexpr float kOffMeshSlack = 0.25f;  // ... unless it is this near the walkable point nearest the point

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float pathLength(const float* from, const float* corners, int n) {
    float len = 0.0f;
    for (int i = 0; i < n; ++i) {
        len += dtVdist(from, &corners[i * 3]);
        from = &corners[i * 3];
    }
    return len;
}

// A path planned over walkable polygons and links, to the destination or as near as it gets.
struct Route {
    dtPolyRef polys[kMaxRoute];
    int count = 0;
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};  // the destination's nearest point, or the partial path's end
    bool partial = false;
};

// The part of a route the crowd walks: up to its first link, or all of it.
struct Leg {
    int count = 0;
    float end[3] = {0, 0, 0};
    bool cut = false;  // the leg stops short of the destination without a link to go on by
};

bool findRoute(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef startRef, dtPolyRef endRef,
               Route& route) {
    const dtStatus st = query.findPath(startRef, endRef, route.start, route.end, &filter, route.polys,
                                       &route.count, kMaxRoute);
    if (dtStatusFailed(st) || route.count == 0) return false;
    route.partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || route.polys[route.count - 1] != endRef;
    if (route.partial) {
        float closest[3];
        query.closestPointOnPoly(route.polys[route.count - 1], route.end, closest, nullptr);
        dtVcopy(route.end, closest);
    }
    return true;
}

// The index of the route's first link, or -1.
int firstLink(const dtNavMesh& mesh, const Route& route) {
    for (int i = 1; i < route.count; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(route.polys[i], &tile, &poly);
        if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return i;
    }
    return -1;
}

// The corners after the route's link `k` (from its far end to the route's end) and their length.
void tailPastLink(const dtNavMeshQuery& query, const Route& route, int k, const LinkOnRoute& link,
                  std::vector<glm::vec3>& tail, float& length) {
    static thread_local float corners[kMaxCorners * 3];
    static thread_local unsigned char flags[kMaxCorners];
    static thread_local dtPolyRef refs[kMaxCorners];
    int nc = 0;
    query.findStraightPath(route.start, route.end, route.polys, route.count, corners, flags, refs, &nc,
                           kMaxCorners, 0);
    int j = 0;
    while (j < nc && !(refs[j] == route.polys[k] && (flags[j] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))) ++j;
    const float* prev = link.start;
    if (j + 1 >= nc) {  // the corner list was cut short: the link's far end and the path's end
        dtVcopy(&corners[0], link.end);
        dtVcopy(&corners[3], route.end);
        j = -1;
        nc = 2;
    }
    for (int i = j + 1; i < nc; ++i) {
        tail.push_back(toVec(&corners[i * 3]));
        length += dtVdist(prev, &corners[i * 3]);
        prev = &corners[i * 3];
    }
}

// Cuts the route at its first link: the leg ends at the link's start, the rest becomes the slot's tail.
Leg firstLeg(const dtNavMesh& mesh, const dtNavMeshQuery& query, const Route& route, AgentSlot& s) {
    Leg leg;
    leg.count = route.count;
    dtVcopy(leg.end, route.end);
    leg.cut = route.partial;
    const int k = firstLink(mesh, route);
    if (k < 0) return leg;
    leg.count = k;
    if (dtStatusFailed(mesh.getOffMeshConnectionPolyEndPoints(route.polys[k - 1], route.polys[k],
                                                              s.link.start, s.link.end))) {
        // Never hand the crowd a link: stop short of it.
        query.closestPointOnPoly(route.polys[k - 1], route.end, leg.end, nullptr);
        leg.cut = true;
        return leg;
    }
    s.legEndsAtLink = true;
    s.link.poly = route.polys[k];
    const dtOffMeshConnection* con = mesh.getOffMeshConnectionByRef(route.polys[k]);
    s.link.index = con ? con->userId : 0;
    dtVcopy(leg.end, s.link.start);
    tailPastLink(query, route, k, s.link, s.tail, s.tailLength);
    return leg;
}

// Sends the agent to `end` through the crowd's own move request, answered at once with the corridor
// planned here: the crowd's planner cannot cross links, and its few search steps a frame fall behind
// agents chasing a moving target. The crowd walks it from its next update without planning it again.
bool walkCorridor(dtCrowd& crowd, int agent, const float* end, const dtPolyRef* polys, int count) {
    if (!crowd.requestMoveTarget(agent, polys[count - 1], end)) return false;
    dtCrowdAgent* ag = crowd.getEditableAgent(agent);
    ag->corridor.setCorridor(end, polys, count);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0.0f;
    ag->partial = false;
    return true;
}

}  // namespace

dtPolyRef NavWorld::Impl::nearestPoly(const float* pos, const float* ext, const dtQueryFilter* filter,
                                      float* nearest) {
    NearestMemo& m = memo;
    if (m.mesh != meshSerial || m.filter != filter || std::memcmp(m.pos, pos, sizeof(m.pos)) != 0 ||
        std::memcmp(m.ext, ext, sizeof(m.ext)) != 0) {
        m.mesh = meshSerial;
        m.filter = filter;
        dtVcopy(m.pos, pos);
        dtVcopy(m.ext, ext);
        m.ref = 0;
        if (!query || dtStatusFailed(query->findNearestPoly(pos, ext, filter, &m.ref, m.nearest))) m.ref = 0;
    }
    if (m.ref) dtVcopy(nearest, m.nearest);
    return m.ref;
}

void NavWorld::Impl::clearPath(AgentSlot& s, NavMeshPathStatus status) {
    s.hasPath = false;
    s.status = status;
    s.stale = false;
    s.planPending = false;
    s.tail.clear();
    s.tailLength = 0.0f;
    if (s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing) return;
    s.phase = AgentPhase::Idle;
    s.legEndsAtLink = false;
    s.link = {};
    stand(s, false);
}

bool NavWorld::Impl::setDestination(AgentSlot& s, NavMeshAgent& a, const glm::vec3& target) {
    if (!finite(target)) {
        s.hasDestination = false;
        clearPath(s, NavMeshPathStatus::PathInvalid);
        return false;
    }
    const glm::vec3 previous = s.destination;
    const bool had = s.hasDestination;
    s.destination = target;
    s.hasDestination = true;
    // On a link the new path starts from its far end, once the link is completed.
    if (s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing) {
        s.planPending = true;
        return true;
    }
    if (!ensureMesh()) {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        return false;
    }
    if (s.crowd < 0 && !placeAtObject(s, a)) {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        s.planPending = true;  // planned once the agent stands on the mesh
        return false;
    }
    if (followObject(s, a)) return planRoute(s, a);
    // A destination that moves (a chased target) is followed along the surface; a full plan comes when
    // it has drifted far from the last one, within the step's budget.
    const bool following = (s.phase == AgentPhase::Walking || s.phase == AgentPhase::Approach ||
                            s.phase == AgentPhase::Arrived) &&
                           s.status != NavMeshPathStatus::PathInvalid && !s.stale;
    if (following) {
        if (had && target == previous) return true;
        const dtCrowdAgent* ag = crowdAgent(s);
        const float slack = std::max(kFollowSlack, 0.25f * glm::distance(toVec(ag->npos), target));
        const bool near = glm::distance(target, s.plannedFor) <= slack;
        if (near || replanBudget <= 0) {
            // A complete path walks on to the moved point; a partial one, or one whose first leg ends at
            // a link, is kept as it is until its full plan is due.
            bool kept = s.status == NavMeshPathStatus::PathComplete && !s.legEndsAtLink
                            ? moveTarget(s, a, target)
                            : keepTail(s, target);
            if (kept) {
                ++stats.follows;
                if (!near) s.planPending = true;
                return true;
            }
        }
        if (!near && replanBudget > 0) --replanBudget;
    }
    return planRoute(s, a);
}

bool NavWorld::Impl::planRoute(AgentSlot& s, NavMeshAgent& a) {
    (void)a;
    ++stats.plans;
    s.planPending = false;
    s.stale = false;
    s.plannedFor = s.destination;
    s.legEndsAtLink = false;
    s.link = {};
    s.tail.clear();
    s.tailLength = 0.0f;
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || !query) {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        return false;
    }
    Route route;
    float dest[3], ext[3];
    toFloats(s.destination, dest);
    toFloats(def.destinationExtents, ext);
    dtVcopy(route.start, ag->npos);
    const dtPolyRef endRef = nearestPoly(dest, ext, &routeFilter, route.end);
    if (!endRef || !findRoute(*query, routeFilter, ag->corridor.getFirstPoly(), endRef, route)) {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        return false;
    }
    const Leg leg = firstLeg(*mesh, *query, route, s);
    if (!walkCorridor(*crowd, s.crowd, leg.end, route.polys, leg.count)) {
        clearPath(s, NavMeshPathStatus::PathInvalid);
        return false;
    }
    // Corners now, so the remaining distance is right before the crowd's next step.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query, walkFilter());
    dtVcopy(s.legTarget, leg.end);
    s.status = leg.cut ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    s.hasPath = true;
    s.phase = AgentPhase::Walking;
    return true;
}

bool NavWorld::Impl::moveTarget(AgentSlot& s, NavMeshAgent& a, const glm::vec3& target) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return false;
    float p[3];
    toFloats(target, p);
    if (s.phase == AgentPhase::Walking) {
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0) return false;
        const float oldY = ag->corridor.getTarget()[1];
        if (!ag->corridor.moveTargetPosition(p, query, walkFilter())) return false;
        const float* t = ag->corridor.getTarget();
        if (dtSqr(t[0] - p[0]) + dtSqr(t[2] - p[2]) > dtSqr(kBlockedSlack)) {
            // Short of the point: fine when the point is off the mesh and this is as near as it gets.
            float ext[3], nearest[3];
            toFloats(def.destinationExtents, ext);
            if (!nearestPoly(p, ext, walkFilter(), nearest) ||
                dtVdist2DSqr(t, nearest) > dtSqr(kOffMeshSlack))
                return false;
        }
        float h = oldY;
        query->getPolyHeight(ag->corridor.getLastPoly(), t, &h);
        if (std::fabs(h - p[1]) > def.destinationExtents.y) return false;
        const float fixed[3] = {t[0], h, t[2]};
        // setCorridor copies the polygons in: hand it a copy, not its own array.
        dtPolyRef polys[kMaxRoute + 1];
        const int n = std::min(ag->corridor.getPathCount(), kMaxRoute + 1);
        std::memcpy(polys, ag->corridor.getPath(), sizeof(dtPolyRef) * std::size_t(n));
        if (!walkCorridor(*crowd, s.crowd, fixed, polys, n)) return false;
        dtVcopy(s.legTarget, fixed);
        return true;
    }
    if (s.phase == AgentPhase::Approach || s.phase == AgentPhase::Arrived) {
        float ext[3], nearest[3];
        toFloats(def.destinationExtents, ext);
        if (!nearestPoly(p, ext, walkFilter(), nearest)) return false;
        // Only a short hop from where the agent stands stays a straight approach.
        const float range = std::max(2.0f * s.sent.radius, a.stoppingDistance) + 1.0f;
        if (std::sqrt(dtVdist2DSqr(ag->npos, nearest)) > range) return false;
        dtVcopy(s.legTarget, nearest);
        if (s.phase == AgentPhase::Arrived) s.phase = AgentPhase::Approach;
        return true;
    }
    return false;
}

bool NavWorld::Impl::keepTail(AgentSlot& s, const glm::vec3& target) {
    if (s.status != NavMeshPathStatus::PathComplete || s.tail.empty()) return true;
    // The path's last corner follows the point, so the remaining distance stays about right.
    float p[3], ext[3], nearest[3];
    toFloats(target, p);
    toFloats(def.destinationExtents, ext);
    if (!nearestPoly(p, ext, &routeFilter, nearest)) return false;
    if (s.tail.size() == 1) {  // only the link's far end so far
        s.tailLength += glm::distance(s.tail.back(), toVec(nearest));
        s.tail.push_back(toVec(nearest));
        return true;
    }
    const glm::vec3 from = s.tail[s.tail.size() - 2];
    s.tailLength += glm::distance(from, toVec(nearest)) - glm::distance(from, s.tail.back());
    s.tail.back() = toVec(nearest);
    return true;
}

float NavWorld::Impl::remainingDistance(AgentSlot& s) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!s.hasPath) return 0.0f;
    switch (s.phase) {
        case AgentPhase::Walking: {
            if (!ag) return 0.0f;
            if (ag->ncorners == 0) return dtVdist(ag->npos, s.legTarget) + s.tailLength;
            if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)
                return pathLength(ag->npos, ag->cornerVerts, ag->ncorners) + s.tailLength;
            static thread_local float corners[kMaxCorners * 3];
            int nc = 0;
            query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), corners, nullptr, nullptr, &nc, kMaxCorners,
                                    0);
            return pathLength(ag->npos, corners, nc) + s.tailLength;
        }
        case AgentPhase::Approach:
        case AgentPhase::Arrived:
            return ag ? std::sqrt(dtVdist2DSqr(ag->npos, s.legTarget)) + s.tailLength : 0.0f;
        case AgentPhase::OnLink:
        case AgentPhase::Traversing:
            return s.tailLength;
        case AgentPhase::Idle:
            break;
    }
    return 0.0f;
}

NavMeshPath NavWorld::Impl::path(AgentSlot& s) {
    NavMeshPath out;
    out.status = s.status;
    dtCrowdAgent* ag = crowdAgent(s);
    if (!s.hasPath || !ag) return out;
    out.corners.push_back(toVec(ag->npos));
    if (s.phase == AgentPhase::Walking) {
        static thread_local float corners[kMaxCorners * 3];
        int nc = 0;
        query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                ag->corridor.getPathCount(), corners, nullptr, nullptr, &nc, kMaxCorners, 0);
        for (int i = 1; i < nc; ++i) out.corners.push_back(toVec(&corners[i * 3]));
    } else {
        out.corners.push_back(toVec(s.legTarget));
    }
    out.corners.insert(out.corners.end(), s.tail.begin(), s.tail.end());
    return out;
}

OffMeshLinkData NavWorld::Impl::linkData(const AgentSlot& s) const {
    OffMeshLinkData d;
    if (s.phase != AgentPhase::OnLink && s.phase != AgentPhase::Traversing) return d;
    d.valid = true;
    if (s.link.index < links.size()) {
        d.offMeshLink = links[s.link.index].link;
        d.activated = d.offMeshLink ? d.offMeshLink->activated : links[s.link.index].activated;
    }
    d.startPos = toVec(s.link.start);
    d.endPos = toVec(s.link.end);
    return d;
}

bool NavWorld::calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out) {
    out = {};
    Impl& w = *impl_;
    if (!finite(from) || !finite(to) || !w.ensureMesh()) return false;
    w.syncLinks();  // link switches count from now, as for the agents' next step
    Route route;
    float src[3], dest[3], ext[3];
    toFloats(from, src);
    toFloats(w.def.placementExtents, ext);
    const dtPolyRef startRef = w.nearestPoly(src, ext, &w.routeFilter, route.start);
    toFloats(to, dest);
    toFloats(w.def.destinationExtents, ext);
    const dtPolyRef endRef = w.nearestPoly(dest, ext, &w.routeFilter, route.end);
    if (!startRef || !endRef || !findRoute(*w.query, w.routeFilter, startRef, endRef, route)) return false;
    ++w.stats.plans;
    static thread_local float corners[kMaxCorners * 3];
    int nc = 0;
    w.query->findStraightPath(route.start, route.end, route.polys, route.count, corners, nullptr, nullptr,
                              &nc, kMaxCorners, 0);
    out.corners.reserve(std::size_t(nc));
    for (int i = 0; i < nc; ++i) out.corners.push_back(toVec(&corners[i * 3]));
    out.status = route.partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavWorld::walkPath(const glm::vec3& from, const glm::vec3& to, float reach,
                        std::vector<glm::vec3>& corners) {
    corners.clear();
    Impl& impl = navImplOf(*this);
    if (!(reach > 0.0f) || !impl.ensureMesh()) return false;
    static thread_local dtQueryFilter walking;
    walking.setIncludeFlags(kPolyWalk);
    walking.setExcludeFlags(kPolyLink | kPolyDisabled);
    const dtQueryFilter* filter = &walking;
    const float ext[3] = {reach, reach, reach};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    static thread_local Route route;
    if (dtStatusFailed(impl.query->findNearestPoly(a, ext, filter, &startRef, route.start)) || !startRef ||
        dtStatusFailed(impl.query->findNearestPoly(b, ext, filter, &endRef, route.end)) || !endRef)
        return false;
    if (!findRoute(*impl.query, *filter, startRef, endRef, route)) return false;
    static thread_local float points[kMaxCorners * 3];
    int n = 0;
    impl.query->findStraightPath(route.start, route.end, route.polys, route.count, points, nullptr, nullptr,
                                 &n, kMaxCorners, 0);
    for (int i = 0; i < n; ++i) corners.push_back(toVec(&points[i * 3]));
    return n > 0;
}

}  // namespace ob
