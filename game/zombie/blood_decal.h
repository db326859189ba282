#pragma once
// On a blood hit effect: as the effect appears, a blood stain is laid on the ground below it, growing
// (BloodSpreadCS on the decal template) and kept among the last few, the oldest reused first. Nothing
// is laid while the effects setting is off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class BloodDecalOnHit : public ob::Component {
public:
    /// Template of the stain: a flat renderer with a BloodSpreadCS.
    ob::Ref<ob::GameObject> decal;
    /// Metres searched below the effect for the ground, 0.1..20.
    float reach = 3.0f;
    /// Stains kept at once across the level; the oldest is moved for a new one. 1..256.
    static constexpr int kMaxDecals = 24;

    void onEnable() override;
    /// Lays a stain on the ground below `point`; false when effects are off or there is no ground.
    bool Lay(const glm::vec3& point);

    static void registerType();
};
