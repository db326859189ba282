#pragma once
// Slides its object at a fixed velocity along its own axes, from a start position restored at every
// enabling. Scaled time, so it freezes while the game is paused. On a UI object (one with a
// RectTransform) it moves the anchored position, along the rect's own x and y; z is ignored there.
#include <glm/glm.hpp>

#include "engine/core/component.h"

class TranslateInAxis : public ob::Component {
public:
    /// Local position (a UI object's anchored position: x and y) set on start and on every enabling.
    glm::vec3 StartPosition{0.0f};
    /// Velocity along the object's own x, y and z axes, units per second of scaled time.
    float x_Axis = 0.0f;
    float y_Axis = 0.0f;
    float z_Axis = 0.0f;

    /// Both restore StartPosition.
    void onEnable() override;
    void onStart() override;
    /// Moves by the velocity times the frame's scaled time.
    void onUpdate() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
