/*
 * Measures allocations and CPU time around a stretch of work, and builds a town of static geometry
 * for agents to move in. The allocation count is state shared with the counting allocator: callers
 * switch it on, run the work, switch it off and read the total, which stays until the next
 * switch-on. The town consists of geometry and links only, so a caller that needs a navigation
 * mesh builds it afterwards.
 */
#include "bench/bench_support.h"

#include <ctime>

#include "engine/core/random.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/static_geometry.h"
#include "tests/common/counting_allocator.h"

namespace benchsupport {

void countAllocations(bool on) {
    // Cleared before the flag goes up, so no allocation is counted and then wiped.
    if (on) gAllocations = 0;
    gCounting = on;
}

long allocations() { return gAllocations.load(); }

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

namespace {
void addBox(ob::StaticGeometry& g, glm::vec3 center, glm::vec3 size, bool walkable) {
    ob::StaticBox b;
    b.center = center;
    b.size = size;
    b.walkable = walkable;
    g.boxes.push_back(b);
}
}  // namespace

void buildTown(ob::Engine& engine) {
    using namespace ob;
    // The fixed seed gives the same town on each run, which keeps timings comparable.
    Random rng(1234);
    GameObject& go = engine.createObject("Town");
    auto& g = go.addComponent<StaticGeometry>();
    addBox(g, {0, -0.5f, 0}, {100, 1, 100}, true);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            // Centres run from -42 to 42 in steps of 14 m; a house is at most 8 m wide, so at
            // least 6 m of street remains.
            const float cx = -42.0f + i * 14.0f, cz = -42.0f + j * 14.0f;
            const float w = rng.range(5.0f, 8.0f), d = rng.range(5.0f, 8.0f), h = rng.range(3.0f, 9.0f);
            addBox(g, {cx, h / 2, cz}, {w, h, d}, false);
            // Crates in the street next to the block.
            addBox(g, {cx + 7.0f, 0.5f, cz + rng.range(-3.0f, 3.0f)}, {1.2f, 1.0f, 1.2f}, false);
        }
    for (float x : {-21.0f, 21.0f}) {
        addBox(g, {x, 0.5f, 49.0f - 7.0f}, {6, 1, 6}, true);  // raised yard
        GameObject& ramp = engine.createObject("Ramp", &go.transform());
        auto& r = ramp.addComponent<StaticGeometry>();
        // Rises 1 m over 4 m and ends at z = 39, the near edge of the yard, whose top is at height
        // 1. The triangles are wound so that their normals point up.
        r.meshVertices = {{x - 1.5f, 0, 35}, {x - 1.5f, 1, 39}, {x + 1.5f, 1, 39}, {x + 1.5f, 0, 35}};
        r.meshIndices = {0, 1, 2, 0, 2, 3};
    }
    for (int k = 0; k < 4; ++k) {
        const float z = -35.0f + k * 14.0f;
        addBox(g, {0, 1.0f, z}, {0.4f, 2.0f, 5.0f}, false);  // a wall across the street
        GameObject& l = engine.createObject("Vault");
        GameObject& a = engine.createObject("A", &l.transform());
        GameObject& b = engine.createObject("B", &l.transform());
        // The link ends lie 1.2 m either side of a wall 0.4 m thick, so each is 1 m clear of its
        // face.
        a.transform().setPosition({-1.2f, 0, z});
        b.transform().setPosition({1.2f, 0, z});
        auto& link = l.addComponent<OffMeshLink>();
        link.startTransform = &a.transform();
        link.endTransform = &b.transform();
    }
}

}  // namespace benchsupport
