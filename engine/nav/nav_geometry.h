#pragma once
// Private to engine/nav: what a bake is made from, read from the engine's live objects, and the cache
// key that names it.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/off_mesh_link.h"

namespace ob {

struct NavSceneInput {
    NavBakeInput bake;
    std::vector<Ref<OffMeshLink>> links;  // index = the link's user id in the baked mesh
    NavMeshSettings settings;             // validated
    uint64_t key = 0;                     // triangles + settings + links + data format
};

/// Every enabled StaticGeometry and OffMeshLink on active objects, in creation order, and the
/// settings of the first NavMeshSurface (or `fallback`).
NavSceneInput gatherNavScene(const Engine& engine, const NavMeshSettings& fallback);

}  // namespace ob
