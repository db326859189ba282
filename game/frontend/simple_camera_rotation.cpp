/*
 * Adds the mouse axis times rotationSpeed to the yaw each frame.
 */
#include "game/frontend/simple_camera_rotation.h"

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"

namespace Zedra {

void SimpleCameraRotation::onUpdate() {
    const float mouseX = ob::gameInput().getAxis("Mouse X");
    const glm::vec3 e = transform().eulerAngles();
    // At speed 3, an axis value of 0.5 turns a yaw of 10 into 11.5. No frame time enters the
    // product.
    transform().setEulerAngles({e.x, e.y + rotationSpeed * mouseX, e.z});
}

void SimpleCameraRotation::registerType() {
    ob::registerComponent<SimpleCameraRotation>("Zedra.SimpleCameraRotation")
        .field("rotationSpeed", &SimpleCameraRotation::rotationSpeed);
}

}  // namespace Zedra
