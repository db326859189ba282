/*
 * Turns a level's triangle soup into one Detour tile. bakeNavMesh converts the settings to cell
 * units, then passes the geometry through Recast's chain of heightfield, compact heightfield,
 * regions, contours and polygon meshes, each stage built from the ones before it. Two hooks steer
 * what counts as ground: markAreas rates triangles before they are rasterized, and markSolids
 * clears floor inside blocks before erosion. Links join only at the end, their ends snapped by
 * dropOntoWalkable to the input triangles, not to the baked mesh.
 */
#include "engine/nav/nav_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/nav/nav_world_impl.h"

namespace ob {

namespace {

// Recast reports through its context; we pass its errors on to the engine log.
class BakeContext : public rcContext {
public:
    // Logging has to be enabled here, since rcContext drops messages before doLog when it is off.
    BakeContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) log::error("navmesh bake: ", msg);
    }
};

// One overload for each Recast type, so that Owned frees an object with its matching function on
// every early return of the bake.
struct Freer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// Returns false so that a failed stage can log its name and leave the bake in one statement.
bool fail(const char* step) {
    log::error("navmesh bake failed: ", step);
    return false;
}

// Walkable parts keep triangles no steeper than the slope limit; everything else still blocks.
void markAreas(const NavBakeInput& in, float maxSlopeDeg, std::vector<unsigned char>& areas) {
    // The y of a unit normal is the cosine of the slope, so a steeper triangle has a smaller
    // value. With a limit of 45 degrees minUp is about 0.707: a 30 degree ramp (0.866) passes, a
    // 60 degree one (0.5) does not. Triangles wound to face down have a negative y and fail too,
    // so winding matters.
    const float minUp = std::cos(glm::radians(maxSlopeDeg));
    const std::size_t n = in.triangles.size() / 3;
    areas.assign(n, RC_NULL_AREA);
    for (std::size_t t = 0; t < n; ++t) {
        if (!in.walkable[t]) continue;
        const glm::vec3& a = in.triangles[t * 3];
        glm::vec3 normal = glm::cross(in.triangles[t * 3 + 1] - a, in.triangles[t * 3 + 2] - a);
        float len = glm::length(normal);
        // A degenerate triangle has a zero-length normal; testing len first avoids the division
        // and leaves it unwalkable.
        if (len > 0.0f && normal.y / len > minUp) areas[t] = kAreaGround;
    }
}

// Spans whose floor lies inside a solid block (a hollow box's inner floor) cannot be stood on. The
// probe sits a little above the floor so that a block's own top face stays walkable.
void markSolids(const NavBakeInput& in, rcCompactHeightfield& chf) {
    const float probe = std::max(chf.ch, 0.05f);
    for (const NavBakeSolid& solid : in.solids) {
        // The world bounds only narrow the search to a range of cells, clamped to the grid. A
        // block well outside the grid gives an empty range.
        const int x0 = std::max(0, int((solid.min.x - chf.bmin[0]) / chf.cs));
        const int x1 = std::min(chf.width - 1, int((solid.max.x - chf.bmin[0]) / chf.cs));
        const int z0 = std::max(0, int((solid.min.z - chf.bmin[2]) / chf.cs));
        const int z1 = std::min(chf.height - 1, int((solid.max.z - chf.bmin[2]) / chf.cs));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const rcCompactCell& cell = chf.cells[x + z * chf.width];
                for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                    if (chf.areas[i] == RC_NULL_AREA) continue;
                    // Tests the centre of the cell. Span heights are stored in cells above bmin,
                    // hence the scaling by ch.
                    const glm::vec4 p(chf.bmin[0] + (float(x) + 0.5f) * chf.cs,
                                      chf.bmin[1] + float(chf.spans[i].y) * chf.ch + probe,
                                      chf.bmin[2] + (float(z) + 0.5f) * chf.cs, 1.0f);
                    // Testing in the block's own space makes the result exact for rotated blocks,
                    // whose world bounds cover more than the block.
                    const glm::vec4 u = solid.worldToUnit * p;
                    if (std::fabs(u.x) < 0.5f && std::fabs(u.y) < 0.5f && std::fabs(u.z) < 0.5f)
                        chf.areas[i] = RC_NULL_AREA;
                }
            }
    }
}

}  // namespace

glm::vec3 dropOntoWalkable(const NavBakeInput& in, const glm::vec3& p, float climb, float drop) {
    float best = -INFINITY;
    const std::size_t n = in.triangles.size() / 3;
    for (std::size_t t = 0; t < n; ++t) {
        if (!in.walkable[t]) continue;
        const glm::vec3& a = in.triangles[t * 3];
        const glm::vec3& b = in.triangles[t * 3 + 1];
        const glm::vec3& c = in.triangles[t * 3 + 2];
        // Barycentric coordinates of p in the triangle seen from above.
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // d is twice the triangle's signed area seen from above. It is near zero for vertical
        // triangles, which have no single height at p and would make the divisions blow up.
        if (std::fabs(d) < 1e-12f) continue;
        float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
        float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
        float w = 1.0f - u - v;
        // The small tolerance keeps a point on an edge shared by two triangles from being missed
        // by both through rounding.
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        float y = u * a.y + v * b.y + w * c.y;
        // With p.y = 2, climb = 0.5 and drop = 3, heights from -1 to 2.5 qualify; of floors at 0
        // and 1.8, the one at 1.8 wins.
        if (y <= p.y + climb && y >= p.y - drop && y > best) best = y;
    }
    return std::isfinite(best) ? glm::vec3(p.x, best, p.z) : p;
}

bool bakeNavMesh(const NavBakeInput& in, const NavMeshSettings& s, NavBakeOutput& out) {
    // Overwrites the old pointer without freeing it, so the caller must release earlier data
    // first.
    out = {};
    const int nt = int(in.triangles.size() / 3);
    if (nt == 0 || in.walkableTriangles == 0) return true;

    BakeContext ctx;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With ch = 0.25, a height
    // of 1.8 becomes 8 cells and a climb of 0.6 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 1.0f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    const float* verts = &in.triangles[0].x;
    rcCalcBounds(verts, nt * 3, cfg.bmin, cfg.bmax);
    // Room above the highest surface for the agent's height. The nudge up keeps surfaces that lie on
    // whole cell heights (box tops at round numbers) from rounding up one cell.
    cfg.bmax[1] += s.agentHeight;
    cfg.bmin[1] += 0.01f * cfg.ch;
    // Counted in floats first: Recast's int count wraps negative past about 4e8 m and would pass.
    const float cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 0.5f;
    const float cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 0.5f;
    // The negated comparison also refuses NaN. The limit is one higher because the count is
    // truncated: for a maximum of 100 cells, 100.9 still means 100.
    if (!(cellsX < float(kNavMaxGridCells + 1)) || !(cellsZ < float(kNavMaxGridCells + 1))) {
        log::error("navmesh bake refused: grid of ", std::floor(cellsX), " x ", std::floor(cellsZ),
                   " cells is over ", kNavMaxGridCells, " (raise cellSize)");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    std::vector<unsigned char> areas;
    markAreas(in, s.agentMaxSlope, areas);

    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, verts, areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterize");
    // This filter can make spans walkable again, so it runs before the two that only remove them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    // Must come before erosion, so that the agent's radius is also kept clear of the areas cleared
    // here.
    markSolids(in, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");

    // Stays false for a partition value that matches no case, which then fails the bake.
    bool regions = false;
    switch (s.partition) {
        case NavMeshPartition::Watershed:
            // Only the watershed method needs the distance field built first.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshPartition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea);
            break;
    }
    if (!regions) return fail("regions");

    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // The detail mesh samples its heights from the compact heightfield, so that could not be
    // released earlier.
    chf.reset();
    cset.reset();

    if (pmesh->npolys == 0) return true;
    if (pmesh->nverts >= 0xffff) {
        log::error("navmesh bake failed: ", pmesh->nverts, " vertices is more than one tile holds");
        return false;
    }
    // Detour's default query filter skips polygons without flags, so ground needs one set here.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == kAreaGround ? kPolyWalk : 0;

    // Off-mesh connections: ends dropped onto the walkable surface.
    std::vector<float> conVerts;
    std::vector<float> conRad;
    std::vector<unsigned short> conFlags;
    std::vector<unsigned char> conAreas, conDir;
    std::vector<unsigned int> conIds;
    // Entry i of each array describes link i; conVerts holds six floats for each link.
    for (const NavBakeLink& l : in.links) {
        glm::vec3 a = dropOntoWalkable(in, l.start, s.agentMaxClimb, s.linkDropHeight);
        glm::vec3 b = dropOntoWalkable(in, l.end, s.agentMaxClimb, s.linkDropHeight);
        conVerts.insert(conVerts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        conRad.push_back(s.linkEndpointRadius);
        conFlags.push_back(kPolyLink);
        conAreas.push_back(l.area);
        conDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
        conIds.push_back(l.userId);
    }

    // These are borrowed pointers: the meshes and link arrays must outlive dtCreateNavMeshData,
    // which copies them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = conVerts.data();
    params.offMeshConRad = conRad.data();
    params.offMeshConFlags = conFlags.data();
    params.offMeshConAreas = conAreas.data();
    params.offMeshConDir = conDir.data();
    params.offMeshConUserID = conIds.data();
    params.offMeshConCount = int(in.links.size());
    // Agent sizes are in world units here, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("Detour data");
    // Counts ground polygons only; Detour adds one more for each link it stores.
    out.polygons = pmesh->npolys;
    return true;
}

}  // namespace ob
