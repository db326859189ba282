#pragma once
// The sun: a directional light shining along its object's +Z, with a shadow map.
#include "engine/core/component.h"
#include "engine/reflect/color.h"

namespace ob {

class Light : public Component {
public:
    Color color{1.0f, 0.72f, 0.5f, 1.0f};  ///< low evening sun
    float intensity = 1.0f;                ///< multiplies color, 0..8
    bool shadows = true;
    float shadowStrength = 0.85f;  ///< 0: no darkening, 1: only ambient light in shadow

    static void registerType();
};

}  // namespace ob
