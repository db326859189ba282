/*
 * Keeps one navigation world per engine: it bakes or loads a Detour navmesh, runs a crowd on it
 * and answers nearest-point queries. Changes only set a dirty flag; ensureMesh does the work when
 * a query or a physics step with live agents needs the mesh. A rebuild gathers the scene, compares
 * its key with the current one, then tries the disk cache before baking. The mesh, query, crowd
 * and link table belong together: links are filled before install, and the crowd is made after it.
 * Each step then syncs links, prepares agents, updates the crowd and reads the results back.
 */
#include "engine/nav/nav_world.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_world_impl.h"
#include "engine/physics/static_geometry.h"

namespace ob {

namespace {

constexpr const char* kHolderPath = "engine/nav/world";

// Worlds alive now, for find(). A world leaves the list when it is destroyed, so a later engine at the
// same address never finds a dead one.
std::vector<std::pair<const Engine*, NavWorld*>>& worlds() {
    static std::vector<std::pair<const Engine*, NavWorld*>> list;
    return list;
}
// Starts at 1 because a NavAgentId whose world is 0 reads as no agent.
uint32_t gNextSerial = 1;

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// The engine's asset store keeps the world, so it goes when the engine goes (after its objects).
struct NavWorldHolder : Asset {
    std::unique_ptr<NavWorld> world;
};

NavWorld::Impl& navImplOf(NavWorld& world) { return *world.impl_; }

// --- lifetime ---

NavWorld& NavWorld::create(Engine& engine, const NavWorldDef& def) {
    if (NavWorld* existing = find(engine)) {
        log::error("NavWorld::create: this engine has a NavWorld already");
        return *existing;
    }
    if (engine.assets().findAsset(kHolderPath)) {
        log::error("NavWorld::create: the asset path ", kHolderPath, " is taken by something else");
        // The function must return a reference and has no world to give here, so it cannot fail
        // softly.
        std::abort();
    }
    auto holder = std::make_unique<NavWorldHolder>();
    holder->world.reset(new NavWorld(engine, def));
    NavWorld& w = *holder->world;
    engine.assets().addAsset(kHolderPath, std::move(holder));
    return w;
}

NavWorld* NavWorld::find(const Engine& engine) {
    for (auto& [e, w] : worlds())
        if (e == &engine) return w;
    return nullptr;
}

NavWorld& NavWorld::of(Engine& engine) {
    NavWorld* w = find(engine);
    // The first use creates the world with default settings, so custom ones need a create call
    // before anything calls this.
    return w ? *w : create(engine);
}

NavWorld::NavWorld(Engine& engine, const NavWorldDef& def)
    : impl_(std::make_unique<Impl>(*this, engine, def)) {
    worlds().emplace_back(&engine, this);
    engine.addSystem(this);
}

NavWorld::~NavWorld() {
    impl_->engine.removeSystem(this);
    std::erase_if(worlds(), [this](auto& p) { return p.second == this; });
}

NavWorld::Impl::Impl(NavWorld& s, Engine& e, const NavWorldDef& d)
    : self(s), engine(e), def(d), serial(gNextSerial++) {
    def.maxAgents = std::clamp(def.maxAgents, 1, 4096);
    def.maxAgentRadius = std::max(def.maxAgentRadius, 0.05f);
    def.replansPerStep = std::max(def.replansPerStep, 1);
    def.avoidanceQuality = std::clamp(def.avoidanceQuality, 0, 3);
    cacheDir = def.cacheDirectory.empty() ? defaultNavCacheDirectory() : def.cacheDirectory;
    routeFilter.setIncludeFlags(kPolyWalk | kPolyLink);
    // In a Detour filter exclusion beats inclusion: a link flagged kPolyLink | kPolyDisabled
    // matches the include mask and is still rejected. Switching a link off relies on this.
    routeFilter.setExcludeFlags(kPolyDisabled);
    replanBudget = def.replansPerStep;
}

NavWorld::Impl::~Impl() { releaseMesh(); }

// --- public ---

bool NavWorld::build() {
    // Asks for a fresh look at the scene, not necessarily a bake: rebuild keeps the current mesh
    // when the gathered key is unchanged.
    impl_->dirty = true;
    return impl_->ensureMesh();
}
void NavWorld::invalidate() { impl_->dirty = true; }
bool NavWorld::hasMesh() { return impl_->ensureMesh(); }
const NavWorldStats& NavWorld::stats() const { return impl_->stats; }
const NavWorldDef& NavWorld::def() const { return impl_->def; }
const std::string& NavWorld::cacheDirectory() const { return impl_->cacheDir; }
int NavWorld::agentCount() const { return int(impl_->slots.liveCount()); }

bool NavWorld::samplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
    hit = {};
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0.0f) || !impl_->ensureMesh()) return false;
    const float center[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The query can succeed with ref 0 when no polygon lies in the box, so both are checked.
    if (dtStatusFailed(impl_->query->findNearestPoly(center, extents, impl_->walkFilter(), &ref, nearest)) ||
        !ref)
        return false;
    float d = dtVdist(center, nearest);
    // The search volume is a box, so its corners reach past maxDistance. With maxDistance 2, a
    // point offset by (1.5, 1.5, 0) is inside the box but about 2.12 m away, and is refused.
    if (d > maxDistance) return false;
    hit.hit = true;
    hit.position = toVec(nearest);
    hit.distance = d;
    return true;
}

bool NavWorld::randomPointAround(const glm::vec3& center, float radius, glm::vec3& out) {
    if (!(radius >= 0.0f) || !impl_->ensureMesh()) return false;
    // The horizontal extents stay at 0.1 or more so that a tiny or zero radius still searches a
    // box with some width.
    const float ext[3] = {std::max(radius, 0.1f), impl_->def.placementExtents.y, std::max(radius, 0.1f)};
    // A point of the disc, moved onto the mesh; a few tries for one that stays inside the disc.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const glm::vec2 d = gameRandom().insideUnitCircle() * radius;
        const float p[3] = {center.x + d.x, center.y, center.z + d.y};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(impl_->query->findNearestPoly(p, ext, impl_->walkFilter(), &ref, nearest)) || !ref)
            continue;
        const float c[3] = {center.x, center.y, center.z};
        // Snapping to the mesh can push the point out of the disc. The test is horizontal only,
        // and the slack allows about 1 mm when radius is 0.
        if (dtVdist2DSqr(nearest, c) > radius * radius + 1e-6f) continue;
        out = toVec(nearest);
        return true;
    }
    NavMeshHit hit;
    // Last resort is the walkable point nearest the center, which may lie outside the disc: with
    // radius 0.5 and a vertical extent of 2, it can be up to 2 m away. On failure out is left
    // untouched.
    if (!samplePosition(center, std::max(radius, ext[1]), hit)) return false;
    out = hit.position;
    return true;
}

// --- frame ---

void NavWorld::physicsStep(Engine&, float dt) {
    Impl& w = *impl_;
    if (w.engine.scenes().activeScene().path != w.sceneSeen) {
        w.sceneSeen = w.engine.scenes().activeScene().path;
        w.dirty = true;
    }
    // Without agents the mesh is not built here; dirty stays set until an agent or a query needs
    // it.
    if (w.slots.liveCount() > 0 && w.ensureMesh()) {
        // Runs before preStep so that agents whose route a switched link affects are already
        // marked for planning in this step.
        w.syncLinks();
        w.slots.forEach([&](AgentSlot& s) {
            if (NavMeshAgent* a = s.owner.get()) w.preStep(s, *a);
        });
        w.crowd->update(dt, nullptr);
        w.slots.forEach([&](AgentSlot& s) {
            if (NavMeshAgent* a = s.owner.get()) w.postStep(s, *a, dt);
        });
    }
    // Refilled after the agents have run, and also on steps where the crowd did not.
    w.replanBudget = w.def.replansPerStep;
}

void NavWorld::stepCrowdOnly(float dt) {
    if (impl_->crowd) impl_->crowd->update(dt, nullptr);
}

void NavWorld::objectDestroyed(GameObject& object) {
    // Its components read as destroyed by now, so look at them directly.
    for (const auto& c : object.components())
        if (dynamic_cast<const StaticGeometry*>(c.get()) || dynamic_cast<const OffMeshLink*>(c.get())) {
            impl_->dirty = true;
            return;
        }
}

// --- mesh ---

bool NavWorld::Impl::ensureMesh() {
    // After this call a mesh implies a crowd as well, since makeCrowd releases the mesh when it
    // fails. physicsStep uses the crowd unchecked because of that.
    if (dirty) rebuild();
    return mesh != nullptr;
}

void NavWorld::Impl::rebuild() {
    dirty = false;
    sceneSeen = engine.scenes().activeScene().path;
    ++stats.rebuilds;
    NavSceneInput in = gatherNavScene(engine, def.settings);
    if (haveKey && in.key == meshKey) {
        // Same level again (a reload): keep the mesh, point the links at the new components.
        for (std::size_t i = 0; i < links.size() && i < in.links.size(); ++i) links[i].link = in.links[i];
        return;
    }
    releaseMesh();
    meshKey = in.key;
    haveKey = true;
    links.clear();
    // The position in this list is the link's identity: readLinkPolys uses the userId stored in
    // the mesh as an index into it, so the order must match the bake input.
    for (std::size_t i = 0; i < in.links.size(); ++i) {
        LinkInfo info;
        info.link = in.links[i];
        info.area = in.bake.links[i].area;
        links.push_back(info);
    }
    if (in.bake.walkableTriangles == 0) {
        log::info("navmesh: the scene has no walkable geometry");
        return;
    }

    if (def.useCache) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<unsigned char> bytes;
        NavCacheRead r = readNavCache(cacheDir, meshKey, bytes);
        if (r == NavCacheRead::Hit && bytes.empty()) {  // baked before: nothing walkable
            ++stats.cacheLoads;
            return;
        }
        if (r == NavCacheRead::Hit) {
            // Must come from dtAlloc, because install gives the buffer to a mesh that frees it
            // with Detour's allocator.
            auto* data = static_cast<unsigned char*>(dtAlloc(int(bytes.size()), DT_ALLOC_PERM));
            if (data) std::memcpy(data, bytes.data(), bytes.size());
            if (data && install(data, int(bytes.size()))) {
                ++stats.cacheLoads;
                stats.lastLoadMs = msSince(t0);
                makeCrowd();
                return;
            }
            // A file that reads well but does not install counts as damaged, and control falls
            // through to a bake.
            r = NavCacheRead::Damaged;
        }
        if (r == NavCacheRead::Damaged) {
            ++stats.cacheRejects;
            log::warning("navmesh cache: ignoring damaged file ", navCacheFile(cacheDir, meshKey));
        }
    }

    auto t0 = std::chrono::steady_clock::now();
    NavBakeOutput out;
    bool ok = bakeNavMesh(in.bake, in.settings, out);
    ++stats.bakes;
    stats.lastBakeMs = msSince(t0);
    if (!ok) return;
    // Written before install, which hands the buffer to the mesh and may free it. A bake with no
    // polygons is stored too, as the empty entry the cache branch above accepts.
    if (def.useCache && writeNavCache(cacheDir, meshKey, out.data, std::size_t(out.size)))
        ++stats.cacheWrites;
    if (out.size > 0 && install(out.data, out.size)) makeCrowd();
}

bool NavWorld::Impl::install(unsigned char* data, int size) {
    dtNavMesh* m = dtAllocNavMesh();
    // The mesh owns the data from here on, also when init fails.
    if (!m || dtStatusFailed(m->init(data, size, DT_TILE_FREE_DATA))) {
        if (m) dtFreeNavMesh(m);
        dtFree(data);
        return false;
    }
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    // 2048 is the size of the search node pool; a search that runs out of nodes gives only a
    // partial route.
    if (!q || dtStatusFailed(q->init(m, 2048))) {
        dtFreeNavMeshQuery(q);
        dtFreeNavMesh(m);
        return false;
    }
    mesh = m;
    query = q;
    ++meshSerial;
    // Needs mesh set and links already filled by rebuild.
    readLinkPolys();
    return true;
}

void NavWorld::Impl::releaseMesh() {
    // The crowd and the query point into the mesh, so they are freed before it.
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    stats.polygons = 0;
    stats.links = 0;
    slots.forEach([](AgentSlot& s) {
        // Crowd indices die with the crowd. Agents with a destination are queued for a new plan,
        // except those on or crossing a link, which keep their phase.
        s.crowd = -1;
        s.stale = s.hasPath;
        if (s.hasDestination && s.phase != AgentPhase::OnLink && s.phase != AgentPhase::Traversing)
            s.planPending = true;
        if (s.phase != AgentPhase::OnLink && s.phase != AgentPhase::Traversing) s.phase = AgentPhase::Idle;
    });
}

void NavWorld::Impl::readLinkPolys() {
    const dtNavMesh& m = *mesh;
    stats.polygons = 0;
    stats.links = 0;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        // polyCount includes one polygon per off-mesh link, so 60 polygons with 4 links count as
        // 56.
        stats.polygons += tile->header->polyCount - tile->header->offMeshConCount;
        const dtPolyRef base = m.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& con = tile->offMeshCons[i];
            if (con.userId >= links.size()) continue;
            // A polygon reference is the tile's base combined with the polygon's index in that
            // tile.
            links[con.userId].poly = base | dtPolyRef(con.poly);
            // Links whose ends found no polygon to hang on stay unused.
            const dtPoly& p = tile->polys[con.poly];
            if (p.firstLink != DT_NULL_LINK) ++stats.links;
        }
    }
    // Takes every link as enabled in the fresh mesh, so syncLinks finds a difference for those
    // that are off and sets their disabled flag.
    for (LinkInfo& l : links) l.activated = true;
    syncLinks();
}

void NavWorld::Impl::makeCrowd() {
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(def.maxAgents, def.maxAgentRadius, mesh)) {
        log::error("navmesh: cannot make the crowd");
        releaseMesh();
        return;
    }
    dtQueryFilter* walk = crowd->getEditableFilter(0);
    // Crowd steering stays on walkable polygons and never enters a link, unlike routeFilter, which
    // lets enabled links through.
    walk->setIncludeFlags(kPolyWalk);
    walk->setExcludeFlags(kPolyLink | kPolyDisabled);
    // Avoidance presets for qualities 1..3: more directions and refinement steps cost more per agent.
    const unsigned char divs[3] = {5, 5, 7}, rings[3] = {2, 2, 2}, depth[3] = {1, 2, 3};
    // Copied from Detour's first preset so that fields not set below keep their defaults. Slot q
    // holds quality q + 1: quality 3 is slot 2, with 7 directions, 2 rings and depth 3.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    for (int q = 0; q < 3; ++q) {
        p.velBias = 0.5f;
        p.horizTime = 1.0f;  // seconds ahead; longer horizons brake agents far from walls they walk to
        p.adaptiveDivs = divs[q];
        p.adaptiveRings = rings[q];
        p.adaptiveDepth = depth[q];
        crowd->setObstacleAvoidanceParams(q, &p);
    }
    crowdFullLogged = false;
}

void NavWorld::Impl::syncLinks() {
    if (!mesh) return;
    for (std::size_t i = 0; i < links.size(); ++i) {
        LinkInfo& l = links[i];
        const OffMeshLink* c = l.link.get();
        if (!l.poly) continue;
        // A destroyed component counts as switched off.
        bool on = c && c->activated;
        // A negative override means the normal cost: -1 gives 1, while 0 and 3 are used as they
        // are. The cost is refreshed on each call, but a change of cost alone does not cause
        // replanning.
        float cost = c && c->costOverride >= 0.0f ? c->costOverride : 1.0f;
        routeFilter.setAreaCost(l.area, cost);
        if (on == l.activated) continue;
        l.activated = on;
        mesh->setPolyFlags(l.poly, on ? kPolyLink : kPolyLink | kPolyDisabled);
        // Paths that counted on this link (or could now use it) are planned again.
        slots.forEach([&](AgentSlot& s) {
            if (!s.hasDestination || s.phase == AgentPhase::OnLink || s.phase == AgentPhase::Traversing)
                return;
            // Switching link i off affects only agents whose current leg ends at it. Switching it
            // on replans every agent with a destination that is not on a link, as the new route
            // may be shorter.
            if (!on && !(s.legEndsAtLink && s.link.index == i)) return;
            s.stale = s.hasPath;
            s.planPending = true;
        });
    }
}

}  // namespace ob
