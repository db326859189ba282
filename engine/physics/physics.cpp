/*
 * Static shortcuts that forward physics queries to the world of the current engine. They hold no
 * state: the world is looked up again on each call.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace ob {

PhysicsWorld& Physics::world() { return PhysicsWorld::of(Engine::current()); }

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggers triggers) {
    return world().raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    // The null hit pointer asks for the yes or no answer alone.
    return world().raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask mask, QueryTriggers triggers) {
    // A fresh vector per call; code that queries often can use the world's form and reuse its own.
    std::vector<RaycastHit> out;
    world().raycastAll(origin, direction, maxDistance, mask, triggers, out);
    return out;
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    world().overlapSphere(centre, radius, mask, triggers, out);
    return out;
}

void Physics::overlapSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers,
                            std::vector<Collider*>& out) {
    // Does not clear `out` first, so a caller reusing a vector must empty it to get this query's
    // results alone.
    world().overlapSphere(centre, radius, mask, triggers, out);
}

glm::vec3 Physics::closestPoint(const Collider& collider, const glm::vec3& point) {
    glm::vec3 out;
    // `out` starts without a value and is read only when the world reports success; otherwise the
    // object's position stands in.
    return world().closestPoint(collider, point, out) ? out : collider.transform().position();
}

void Physics::syncTransforms() { world().syncTransforms(); }

}  // namespace ob
