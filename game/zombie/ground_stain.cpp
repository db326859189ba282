#include "game/zombie/ground_stain.h"

#include "engine/core/math.h"

namespace {
constexpr uint32_t kGroundMask = 1u;  // "Default": the level's blocks
}

bool findGroundBelow(const glm::vec3& point, float reach, ob::RaycastHit& ground) {
    return ob::Physics::raycast(point + glm::vec3(0, 0.1f, 0), glm::vec3(0, -1, 0), ground, reach,
                                ob::LayerMask(kGroundMask), ob::QueryTriggers::Ignore);
}

void layOnGround(ob::GameObject& stain, const ob::RaycastHit& ground, float yaw, const glm::vec3& scale) {
    // Just above the ground, so it does not flicker with it.
    stain.transform().setPosition(ground.point + ground.normal * 0.012f);
    stain.transform().setRotation(ob::eulerToQuat({0.0f, yaw, 0.0f}));
    stain.transform().setLocalScale(scale);
}
