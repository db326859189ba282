#pragma once
// Navmesh queries for game code, on the running engine's NavWorld (Engine::current()).
#include <glm/glm.hpp>

#include "engine/nav/nav_types.h"

namespace ob {

class NavMesh {
public:
    /// Every area (there is one walkable area; masks are accepted for the callers' sake).
    static constexpr int AllAreas = -1;

    /// Builds (bakes or loads) the navmesh of the current scene now. False when it has none.
    static bool build();
    /// Nearest walkable point to `sourcePosition` within `maxDistance` metres. False (hit.hit false)
    /// when there is none or no navmesh.
    static bool samplePosition(const glm::vec3& sourcePosition, float maxDistance, NavMeshHit& hit,
                               int areaMask = AllAreas);
    /// A random walkable point within `radius` metres of `center` (game random generator).
    static bool randomPointAround(const glm::vec3& center, float radius, glm::vec3& out,
                                  int areaMask = AllAreas);
    /// A path between two points, as NavWorld::calculatePath plans it. False when it is invalid.
    static bool calculatePath(const glm::vec3& sourcePosition, const glm::vec3& targetPosition, int areaMask,
                              NavMeshPath& path);
};

}  // namespace ob
