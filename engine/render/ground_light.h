#pragma once
// The pool of light a street lamp throws on the ground below it, and the glow of its bulb. Drawn as a
// soft disc that brightens what lies under it (one draw call for every pool in view) rather than as a
// light the shader computes per pixel, so it costs almost nothing at any graphics level.
#include "engine/core/component.h"
#include "engine/reflect/color.h"

namespace ob {

class GroundLight : public Component {
public:
    Color color{1.0f, 0.78f, 0.45f, 1.0f};  ///< sodium lamp
    float intensity = 1.5f;                 ///< how much brighter the ground at the centre gets, 0..8
    float radius = 4.0f;                    ///< metres of the pool, 0.1..50
    float groundHeight = 4.5f;              ///< metres from the object down to the ground the pool lies on
    float glowSize = 0.8f;                  ///< metres across the bulb's glow at the object; 0: none

    static void registerType();
};

}  // namespace ob
