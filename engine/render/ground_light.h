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
    /// Metres below the object searched for the ground the pool lies on (the first solid of the
    /// "Default" layer straight down, found once as it starts); with none there, the pool lies this far
    /// down. 0.1..100.
    float groundHeight = 4.5f;
    float glowSize = 0.8f;  ///< metres across the bulb's glow at the object; 0: none

    void onStart() override;
    /// Metres from the object down to the pool.
    float drop() const { return drop_ < 0.0f ? groundHeight : drop_; }

    static void registerType();

private:
    float drop_ = -1.0f;
};

}  // namespace ob
