/*
 * Forwards each static query to the NavWorld of Engine::current(), looked up again on every call,
 * so no state is kept here between calls.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_world.h"

namespace ob {

bool NavMesh::build() { return NavWorld::of(Engine::current()).build(); }

// The unnamed area mask is dropped: any value gives the same result.
bool NavMesh::samplePosition(const glm::vec3& sourcePosition, float maxDistance, NavMeshHit& hit, int) {
    return NavWorld::of(Engine::current()).samplePosition(sourcePosition, maxDistance, hit);
}

bool NavMesh::randomPointAround(const glm::vec3& center, float radius, glm::vec3& out, int) {
    return NavWorld::of(Engine::current()).randomPointAround(center, radius, out);
}

bool NavMesh::calculatePath(const glm::vec3& sourcePosition, const glm::vec3& targetPosition, int,
                            NavMeshPath& path) {
    return NavWorld::of(Engine::current()).calculatePath(sourcePosition, targetPosition, path);
}

}  // namespace ob
