#pragma once
// The navigation service of one Engine: owns the navmesh (baked from the scene's StaticGeometry and
// OffMeshLink components, or loaded from the disk cache), the crowd that steers the agents, and the
// agents' slots. It joins the frame in the physics steps.
//
// The mesh is built lazily: on the first use after a scene load (an agent in a physics step,
// setDestination, warp, a query) or by build(). Destroying geometry or links, a scene change and
// invalidate() mark it for a rebuild; a rebuild that finds the same triangles, links and settings keeps
// the mesh, and a cache file with the same key saves the bake.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/nav_types.h"

namespace ob {

struct NavWorldDef {
    /// Bake settings for scenes without a NavMeshSurface.
    NavMeshSettings settings;
    /// Where baked meshes are kept. Empty: $XDG_CACHE_HOME/outbreak/navmesh, else
    /// ~/.cache/outbreak/navmesh.
    std::string cacheDirectory;
    bool useCache = true;         ///< false: never read or write cache files
    int maxAgents = 512;          ///< [Limit: 1 .. 4096] agents beyond this stay put, logged once
    float maxAgentRadius = 1.0f;  ///< [Units: m] [Limit: > 0] larger agent radii are clamped
    int replansPerStep = 8;       ///< [Limit: >= 1] full re-plans of moving destinations per step
    int avoidanceQuality = 1;     ///< [Limit: 0 .. 3] 0 cheapest; more samples per agent above
    glm::vec3 placementExtents{1.0f, 2.0f, 1.0f};    ///< [Units: m] half box searched to place an agent
    glm::vec3 destinationExtents{2.0f, 4.0f, 2.0f};  ///< [Units: m] half box searched around a destination
};

struct NavWorldStats {
    int bakes = 0;       ///< times Recast ran
    int cacheLoads = 0;  ///< meshes taken from cache files
    int cacheWrites = 0;
    int cacheRejects = 0;  ///< damaged or mismatched cache files ignored
    int rebuilds = 0;      ///< mesh rebuild checks (a kept mesh counts, without bake or load)
    double lastBakeMs = 0.0;
    double lastLoadMs = 0.0;
    long plans = 0;    ///< full path plans (a destination set, or re-planned)
    long follows = 0;  ///< destinations moved along the surface without a full plan
    int polygons = 0;  ///< of the current mesh; 0 with no mesh
    int links = 0;     ///< off-mesh links in the current mesh
};

class NavWorld : public EngineSystem {
public:
    /// Creates the engine's navigation service. It lives as long as the engine (kept in the engine's
    /// asset store). A second call for the same engine logs an error and returns the existing one.
    static NavWorld& create(Engine& engine, const NavWorldDef& def = {});
    /// The engine's service, or nullptr when none was made yet.
    static NavWorld* find(const Engine& engine);
    /// The engine's service, made with the default definition on first use.
    static NavWorld& of(Engine& engine);

    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;

    /// Rebuilds the mesh now (bake, or cache load when the key matches a file). False with no mesh.
    bool build();
    /// Marks the mesh for a rebuild on its next use.
    void invalidate();
    /// Builds the mesh when it is due; true when there is one.
    bool hasMesh();

    /// Nearest walkable point to `position` within `maxDistance` metres (a sphere). False when none.
    bool samplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);
    /// A random walkable point within `radius` metres of `center` (measured flat), drawn from the game's
    /// generator; not necessarily reachable from the center. False when no walkable point is near.
    bool randomPointAround(const glm::vec3& center, float radius, glm::vec3& out);
    /// Plans a path from the walkable point nearest `from` to the one nearest `to` (searched within
    /// the destination extents), over walkable polygons and activated links, as an agent would walk
    /// it. `out.corners` starts at the point nearest `from`; link ends are corners. PathPartial when
    /// `to` cannot be reached (the path ends nearest to it), PathInvalid when either end is off the
    /// mesh or there is no mesh. True unless the path is invalid.
    bool calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out);

    /// Corners of a walking path (no off-mesh links) from the walkable point nearest `from` toward the
    /// one nearest `to`, each searched within `reach` metres; `corners` starts at the start point. A path
    /// that cannot reach `to` ends where it gets nearest. False, with no corners, when either end is off
    /// the mesh. `corners` keeps its capacity, so a caller that plans often need not allocate.
    bool walkPath(const glm::vec3& from, const glm::vec3& to, float reach, std::vector<glm::vec3>& corners);

    const NavWorldStats& stats() const;
    const NavWorldDef& def() const;
    /// The cache directory in use (the definition's, or the default one).
    const std::string& cacheDirectory() const;
    /// Agents with a slot (enabled NavMeshAgent components).
    int agentCount() const;
    /// True while the slot still belongs to the agent that got it.
    bool isValid(NavAgentId id) const;

    static constexpr float kNearRange = 35.0f;  ///< [Units: m] a far agent steers fully again within this
    static constexpr float kFarRange = 40.0f;   ///< [Units: m] beyond this an agent steers cheaply
    /// Where the scene is seen from in this frame: call it each frame (the player's camera does). Agents
    /// farther than kFarRange from it steer cheaply (no velocity sampling or visibility shortcuts, nearer
    /// neighbours) until they come back within kNearRange. With no call in this frame or the one before, all
    /// steer fully.
    void setViewpoint(const glm::vec3& eye);
    /// True while the agent steers the cheap way (far from the viewpoint).
    bool steersCheaply(NavAgentId id) const;

    // EngineSystem
    /// Moves the agents by one physics step of `dt` seconds (building the mesh first when it is due).
    void physicsStep(Engine& engine, float dt) override;
    /// Steps Detour's crowd alone by `dt` seconds: no settings in, no positions out, no plans. What the
    /// raw crowd costs, for benchmarks that set the whole agent step beside it.
    void stepCrowdOnly(float dt);
    /// Destroyed level geometry or links mark the mesh for a rebuild.
    void objectDestroyed(GameObject& object) override;

    struct Impl;  // engine/nav only

private:
    NavWorld(Engine& engine, const NavWorldDef& def);
    friend struct NavWorldHolder;
    friend Impl& navImplOf(NavWorld& world);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ob
