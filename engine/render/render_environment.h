#pragma once
// Scene-wide looks: ambient light, distance fog and the sky. The defaults give the dusk of the town;
// a scene without this component is drawn with them.
#include "engine/core/component.h"
#include "engine/reflect/color.h"

namespace ob {

class RenderEnvironment : public Component {
public:
    Color ambientSky{0.34f, 0.36f, 0.5f, 1.0f};     ///< light from above
    Color ambientGround{0.2f, 0.17f, 0.16f, 1.0f};  ///< light bounced from below
    bool fog = true;
    Color fogColor{0.46f, 0.4f, 0.44f, 1.0f};
    float fogStart = 12.0f;  ///< metres from the camera where fog begins
    float fogEnd = 140.0f;   ///< metres where it hides everything
    Color skyZenith{0.16f, 0.2f, 0.36f, 1.0f};
    Color skyHorizon{0.62f, 0.46f, 0.42f, 1.0f};
    float shadowDistance = 50.0f;  ///< metres from the camera that shadows reach, 5..500
    float windowLights = 0.0f;     ///< 0..1: share of the houses' windows lit from inside (night)
    float streetLights = 1.0f;     ///< 0..1: how brightly the street lamps' pools burn

    static void registerType();
};

}  // namespace ob
