/*
 * Collects what a navmesh bake needs from the live scene and derives the cache key from it.
 * gatherNavScene picks the settings, appendGeometry then adds triangles, walkable flags and box
 * solids for each enabled StaticGeometry, and the off-mesh links follow. The key is hashed last,
 * over settings, triangles, flags and links, so their order counts as well as their content.
 */
#include "engine/nav/nav_geometry.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_hash.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world_impl.h"
#include "engine/physics/static_geometry.h"

namespace ob {

namespace {

// Bump when the bake itself changes in a way the inputs do not show.
constexpr uint64_t kBakeFormat = 2;

bool sameTriangle(const glm::vec3* a, const glm::vec3* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void appendGeometry(const StaticGeometry& g, NavBakeInput& out, std::vector<glm::vec3>& all,
                    std::vector<glm::vec3>& walk) {
    all.clear();
    walk.clear();
    g.appendWorldTriangles(all, false);
    g.appendWorldTriangles(walk, true);
    // The walkable triangles come out as a subsequence of all of them, computed the same way, so one
    // pass over both tells which are which.
    std::size_t w = 0;
    for (std::size_t t = 0; t + 2 < all.size(); t += 3) {
        // With all = A B C and walk = A C, A matches and w moves on to C, B differs and gets 0,
        // then C matches. As w moves only on a match, a walkable triangle missing from all would
        // leave the later ones unmarked.
        bool isWalkable = w + 2 < walk.size() && sameTriangle(&all[t], &walk[w]);
        if (isWalkable) w += 3;
        out.triangles.insert(out.triangles.end(), all.begin() + long(t), all.begin() + long(t) + 3);
        out.walkable.push_back(isWalkable ? 1 : 0);
        out.walkableTriangles += isWalkable ? 1 : 0;
    }
    // The blocks as solids, in the same placement as their triangles: object, then block centre,
    // rotation and size.
    const glm::mat4 objectToWorld = g.transform().localToWorldMatrix();
    for (const StaticBox& b : g.boxes) {
        const glm::mat4 unitToWorld = objectToWorld * glm::translate(glm::mat4(1.0f), b.center) *
                                      glm::mat4_cast(eulerToQuat(b.rotation)) *
                                      glm::scale(glm::mat4(1.0f), b.size);
        // The determinant is the block's signed volume, negative when mirrored, hence fabs. A
        // block flattened to nothing has no inverse, so it gets no solid.
        if (std::fabs(glm::determinant(unitToWorld)) < 1e-12f) continue;
        NavBakeSolid solid;
        solid.worldToUnit = glm::inverse(unitToWorld);
        solid.min = glm::vec3(INFINITY);
        solid.max = glm::vec3(-INFINITY);
        for (int c = 0; c < 8; ++c) {
            // Bits 0, 1 and 2 of c choose the sign of x, y and z: c = 5 gives (0.5, -0.5, 0.5).
            const glm::vec4 corner(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f, 1.0f);
            const glm::vec3 w(unitToWorld * corner);
            solid.min = glm::min(solid.min, w);
            solid.max = glm::max(solid.max, w);
        }
        out.solids.push_back(solid);
    }
}

}  // namespace

NavSceneInput gatherNavScene(const Engine& engine, const NavMeshSettings& fallback) {
    NavSceneInput in;
    const NavMeshSurface* surface = nullptr;
    for (NavMeshSurface* s : engine.findObjectsOfType<NavMeshSurface>())
        if (s->enabled()) {
            surface = s;
            break;
        }
    // Validated before hashing, so settings that clamp to the same values share one key.
    in.settings = (surface ? surface->settings : fallback).validated();

    std::vector<glm::vec3> all, walk;
    for (StaticGeometry* g : engine.findObjectsOfType<StaticGeometry>())
        if (g->enabled()) appendGeometry(*g, in.bake, all, walk);

    for (OffMeshLink* l : engine.findObjectsOfType<OffMeshLink>()) {
        // The activated switch is not tested here: a link that is switched off is baked and
        // numbered too.
        if (!l->enabled() || !l->startTransform || !l->endTransform) continue;
        NavBakeLink b;
        b.start = l->startTransform->position();
        b.end = l->endTransform->position();
        b.biDirectional = l->biDirectional;
        // The index this link is about to get in in.links, so both lists must grow together.
        b.userId = unsigned(in.links.size());
        b.area = static_cast<unsigned char>(
            std::min<std::size_t>(kAreaFirstLink + in.links.size(), kAreaLastLink));
        in.bake.links.push_back(b);
        in.links.emplace_back(l);
    }

    uint64_t h = hashMix(kBakeFormat ^ (uint64_t(DT_NAVMESH_VERSION) << 32) ^ uint64_t(DT_VERTS_PER_POLYGON));
    h = in.settings.hash(h);
    if (!in.bake.triangles.empty())
        h = hashBytes(h, in.bake.triangles.data(), in.bake.triangles.size() * sizeof(glm::vec3));
    if (!in.bake.walkable.empty()) h = hashBytes(h, in.bake.walkable.data(), in.bake.walkable.size());
    // userId and area follow from the links' order, so the ends and direction are enough to hash.
    for (const NavBakeLink& b : in.bake.links) {
        const float f[7] = {
            b.start.x, b.start.y, b.start.z, b.end.x, b.end.y, b.end.z, b.biDirectional ? 1.0f : 0.0f};
        h = hashBytes(h, f, sizeof(f));
    }
    in.key = h;
    return in;
}

}  // namespace ob
