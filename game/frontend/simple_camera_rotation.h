#pragma once
// Turns its object about the vertical axis with the horizontal mouse movement.
#include "engine/core/component.h"

namespace Zedra {

class SimpleCameraRotation : public ob::Component {
public:
    /// Degrees of world yaw per unit of the "Mouse X" axis, every frame.
    float rotationSpeed = 3.0f;

    /// Adds rotationSpeed × "Mouse X" to the world yaw, keeping pitch and roll.
    void onUpdate() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

}  // namespace Zedra
