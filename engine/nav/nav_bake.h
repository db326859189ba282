#pragma once
// Private to engine/nav: one Recast bake of a whole level into Detour navmesh data (a single tile).
#include <glm/glm.hpp>
#include <vector>

#include "engine/nav/nav_mesh_settings.h"

namespace ob {

struct NavBakeLink {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    bool biDirectional = true;
    unsigned char area = 1;
    unsigned int userId = 0;
};

// A solid block: triangles only give its surface, so the ground inside it would be baked as a closed
// room; nothing inside a solid is walkable.
struct NavBakeSolid {
    glm::mat4 worldToUnit{1.0f};     // world point -> the block's unit cube [-0.5, 0.5]^3
    glm::vec3 min{0.0f}, max{0.0f};  // world bounds
};

struct NavBakeInput {
    std::vector<glm::vec3> triangles;     // world space, three vertices a triangle
    std::vector<unsigned char> walkable;  // per triangle: 1 when its part may carry navmesh
    std::vector<NavBakeSolid> solids;
    std::vector<NavBakeLink> links;
    int walkableTriangles = 0;
};

struct NavBakeOutput {
    unsigned char* data = nullptr;  // Detour tile data, allocated with dtAlloc; the caller owns it
    int size = 0;                   // 0: nothing walkable came out of the bake
    int polygons = 0;
};

/// Bakes with settings that are already validated. False (error logged) when Recast or Detour fail;
/// true with an empty output when the geometry has no walkable polygon.
bool bakeNavMesh(const NavBakeInput& input, const NavMeshSettings& settings, NavBakeOutput& out);

/// Drops a link end onto the highest walkable triangle below it (from `climb` above down to
/// `drop` below); unchanged when there is none.
glm::vec3 dropOntoWalkable(const NavBakeInput& input, const glm::vec3& p, float climb, float drop);

}  // namespace ob
