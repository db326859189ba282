/*
 * Each update reads the Euler angles back and writes all three with only y changed, so turns made
 * elsewhere between updates are kept.
 */
#include "game/frontend/simple_rotation.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"

namespace Zedra {

void SimpleRotation::onUpdate() {
    const glm::vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y + rotationSpeed, e.z});
}

void SimpleRotation::registerType() {
    ob::registerComponent<SimpleRotation>("Zedra.SimpleRotation")
        .field("rotationSpeed", &SimpleRotation::rotationSpeed);
}

}  // namespace Zedra
