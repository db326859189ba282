#pragma once
// Spins its object about the vertical axis by a fixed angle per frame (so the speed follows the frame rate).
#include "engine/core/component.h"

namespace Zedra {

class SimpleRotation : public ob::Component {
public:
    /// Degrees added to the world yaw every frame.
    float rotationSpeed = 3.0f;

    /// Adds rotationSpeed to the world yaw, keeping pitch and roll.
    void onUpdate() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

}  // namespace Zedra
