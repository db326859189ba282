#pragma once
// Private to engine/nav: the NavWorld's insides (Detour mesh, query, crowd) and the agents' slots.
//
// Paths are planned here, not by the crowd: a path is cut into legs at its off-mesh links, and the crowd
// only ever walks one leg (its filter leaves links out), so it never starts a link crossing of its own.
// The last metre or two of a leg is an "approach" in velocity mode, which brakes with the agent's
// acceleration and stops on the point instead of creeping toward it.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle_pool.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/off_mesh_link.h"

namespace ob {

// Polygon flags and areas of our meshes.
inline constexpr unsigned short kPolyWalk = 0x01;
inline constexpr unsigned short kPolyLink = 0x02;
inline constexpr unsigned short kPolyDisabled = 0x04;
inline constexpr unsigned char kAreaGround = 63;  // Recast's walkable area
inline constexpr unsigned char kAreaFirstLink = 1;
inline constexpr unsigned char kAreaLastLink = 62;  // links past the 62nd share this area and its cost

inline constexpr int kMaxRoute = 255;    // polygons per planned path (below the crowd corridor's 256)
inline constexpr int kMaxCorners = 256;  // straight-path corners per planned path

enum class AgentPhase {
    Idle,        // no path: stands
    Walking,     // the crowd follows the current leg's corridor
    Approach,    // last stretch of a leg, straight at the point in velocity mode
    Arrived,     // at the destination (within stopping distance): brakes and stands
    OnLink,      // at a link's start, waiting for completeOffMeshLink
    Traversing,  // crossing a link by itself (autoTraverseOffMeshLink)
};

struct LinkOnRoute {
    dtPolyRef poly = 0;
    uint32_t index = 0;  // into Impl::links
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
};

// An agent's state, reached only through its generation-checked NavAgentId: the crowd's plain int index
// below never leaves this struct, so a removed agent can never steer the crowd agent that reuses it.
struct AgentSlot {
    Ref<NavMeshAgent> owner;
    int crowd = -1;             // dtCrowd index; -1 while not placed on the mesh
    dtCrowdAgentParams sent{};  // parameters last given to the crowd
    bool far = false;           // beyond the viewpoint's far range: steers cheaply

    bool hasDestination = false;
    glm::vec3 destination{0.0f};  // as given
    glm::vec3 plannedFor{0.0f};   // destination of the last full plan
    bool planPending = false;     // plan at the next chance (no mesh or placement yet, budget, link)

    AgentPhase phase = AgentPhase::Idle;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    bool hasPath = false;
    bool stale = false;
    float legTarget[3] = {0, 0, 0};  // end of the current leg: the destination or a link's start
    bool legEndsAtLink = false;
    LinkOnRoute link;             // the link the current leg ends at
    std::vector<glm::vec3> tail;  // corners after the current leg's end (link end onward)
    float tailLength = 0.0f;      // metres from the leg's end to the path's end
    float linkTime = 0.0f;        // seconds into an automatic crossing

    // Held off the link's start by others bound for it (see heldOffLink).
    float linkWatched[3] = {0, 0, 0};  // the link start the nearness below is about
    float linkNearest = INFINITY;      // metres: nearest it has come to that start
    float linkStalled = 0.0f;          // seconds since it last came nearer

    bool wrote = false;           // the object's position was last set by us ...
    glm::vec3 lastWritten{0.0f};  // ... to this
};

struct LinkInfo {
    Ref<OffMeshLink> link;
    dtPolyRef poly = 0;
    bool activated = true;
    unsigned char area = kAreaFirstLink;
};

struct NavWorld::Impl {
    Impl(NavWorld& self, Engine& engine, const NavWorldDef& def);
    ~Impl();

    NavWorld& self;
    Engine& engine;
    NavWorldDef def;
    uint32_t serial;
    std::string cacheDir;
    NavWorldStats stats;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter routeFilter;  // walking and links
    uint32_t meshSerial = 0;    // bumped for every mesh installed
    uint64_t meshKey = 0;
    bool haveKey = false;
    bool dirty = true;
    std::string sceneSeen;
    std::vector<LinkInfo> links;  // by off-mesh connection user id

    HandlePool<AgentSlot> slots;
    glm::vec3 viewpoint{0.0f};
    long viewpointFrame = -2;  // the frame count when it was set
    bool crowdFullLogged = false;
    int replanBudget = 0;

    // --- mesh (nav_world.cpp) ---
    bool ensureMesh();
    void rebuild();
    void releaseMesh();
    bool install(unsigned char* data, int size);  // takes the dtAlloc'd data in every case
    void makeCrowd();
    void readLinkPolys();
    void syncLinks();
    const dtQueryFilter* walkFilter() const { return crowd ? crowd->getFilter(0) : &routeFilter; }

    // Many agents chase one target: its nearest polygon is looked up once.
    struct NearestMemo {
        float pos[3] = {0, 0, 0}, ext[3] = {0, 0, 0};
        const dtQueryFilter* filter = nullptr;
        uint32_t mesh = 0;  // meshSerial it was found in
        dtPolyRef ref = 0;
        float nearest[3] = {0, 0, 0};
    } memo;
    /// findNearestPoly through the memo; 0 when nothing is near.
    dtPolyRef nearestPoly(const float* pos, const float* ext, const dtQueryFilter* filter, float* nearest);

    // --- agents (nav_agents.cpp) ---
    AgentSlot* slot(NavAgentId id);
    NavAgentId addAgent(NavMeshAgent& agent);
    void removeAgent(NavAgentId id);
    dtCrowdAgent* crowdAgent(AgentSlot& s) {
        return s.crowd >= 0 && crowd ? crowd->getEditableAgent(s.crowd) : nullptr;
    }
    void pushParams(AgentSlot& s, const NavMeshAgent& a);
    bool farFromViewpoint(const AgentSlot& s, const NavMeshAgent& a) const;
    bool place(AgentSlot& s, const NavMeshAgent& a, const glm::vec3& surfacePoint);
    bool placeAtObject(AgentSlot& s, const NavMeshAgent& a);
    void teleport(AgentSlot& s, dtPolyRef ref, const float* pos);
    void stand(AgentSlot& s, bool halt);
    bool followObject(AgentSlot& s, NavMeshAgent& a);
    void preStep(AgentSlot& s, NavMeshAgent& a);
    void postStep(AgentSlot& s, NavMeshAgent& a, float dt);
    void writeTransform(AgentSlot& s, NavMeshAgent& a, const float* pos, float dt);
    bool warp(AgentSlot& s, NavMeshAgent& a, const glm::vec3& position);
    void completeLink(AgentSlot& s, NavMeshAgent& a);
    void arriveAtLink(AgentSlot& s, NavMeshAgent& a);
    bool heldOffLink(AgentSlot& s, const NavMeshAgent& a, const float* pos, float radius, float dt);

    // --- paths (nav_route.cpp) ---
    bool setDestination(AgentSlot& s, NavMeshAgent& a, const glm::vec3& target);
    bool planRoute(AgentSlot& s, NavMeshAgent& a);
    bool moveTarget(AgentSlot& s, NavMeshAgent& a, const glm::vec3& target);
    bool keepTail(AgentSlot& s, const glm::vec3& target);
    void clearPath(AgentSlot& s, NavMeshPathStatus status);
    float remainingDistance(AgentSlot& s);
    NavMeshPath path(AgentSlot& s);
    OffMeshLinkData linkData(const AgentSlot& s) const;
};

/// The insides of a world, for the agent component and the queries.
NavWorld::Impl& navImplOf(NavWorld& world);

/// World position of a float triple.
inline glm::vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
inline void toFloats(const glm::vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace ob
