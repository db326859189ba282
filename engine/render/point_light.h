#pragma once
// A light at a point that falls off to nothing at its range: the brief flash of a gun on the walls and
// the street round it. A view is lit by the few lit ones nearest its camera (kMaxPointLights in
// render_backend.h); while none is lit the shader pays nothing for them.
#include "engine/core/component.h"
#include "engine/reflect/color.h"

namespace ob {

class PointLight : public Component {
public:
    Color color{1.0f, 0.75f, 0.4f, 1.0f};
    float intensity = 1.0f;  ///< multiplies color, 0..16
    float range = 6.0f;      ///< metres where the light is gone, 0.1..100
    /// Seconds a Flash() lasts, fading out; 0: the light is on steadily while enabled.
    float flashDuration = 0.0f;

    /// Lights a flashing light for flashDuration seconds of scaled time from now.
    void Flash();
    /// The light's strength at scaled time `now` (seconds): intensity, fading for a flash; 0 when out.
    float brightness(double now) const;

    static void registerType();

private:
    double flashedAt_ = -1e9;
};

}  // namespace ob
