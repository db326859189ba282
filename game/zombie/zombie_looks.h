#pragma once
// The zombie's body as each instance sees it: the humanoid rig at a height and in colours drawn from the
// seeded random (so a crowd never looks cloned), its parts drawn, a head collider tagged "headshot"
// and, for types that die as ragdolls, the ragdoll bodies on the bones.
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/color.h"

class ZombieLooks : public ob::Component {
public:
    float minHeight = 1.65f;  ///< metres
    float maxHeight = 1.85f;
    std::vector<ob::Color> skinColors;     ///< one is picked; empty keeps the rig's
    std::vector<ob::Color> clothesColors;  ///< shirt and trousers each pick one
    float colorJitter = 0.06f;             ///< each channel varies by up to this much
    float headRadius = 0.13f;              ///< metres, the "headshot" sphere
    /// Girth of the body parts (width and depth) against a plain figure, 0.5..2: a type reads by its
    /// silhouette (a lean runner, a hulking boss). One value per type keeps the part meshes shared.
    float bulk = 1.0f;
    bool ragdoll = false;  ///< put ragdoll bodies on the bones

    /// Runs before the state manager's creation (list it first), which collects the ragdoll bodies.
    void onCreate() override;
    static void registerType();
};
