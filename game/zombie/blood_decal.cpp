/*
 * Lays a blood stain under a hit effect as the effect is enabled. Lay looks for ground below the
 * point, then either instantiates the template or takes the oldest stain from a list shared by all
 * instances. Both ways end in layOnGround, and the stain goes to the back of the list, which keeps
 * it ordered by age.
 */
#include "game/zombie/blood_decal.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"
#include "game/frontend/graphics_settings.h"
#include "game/zombie/ground_stain.h"

namespace {
// Stains of the level, oldest first; refs go empty with a scene load.
std::vector<ob::Ref<ob::GameObject>>& stains() {
    static std::vector<ob::Ref<ob::GameObject>> s;
    return s;
}
}  // namespace

void BloodDecalOnHit::onEnable() { Lay(transform().position()); }

bool BloodDecalOnHit::Lay(const glm::vec3& point) {
    const ob::GameObject* templ = decal.get();
    if (!templ || !GraphicsSettings::feedbackEffectsOn()) return false;
    ob::RaycastHit ground;
    if (!findGroundBelow(point, std::clamp(reach, 0.1f, 20.0f), ground)) return false;
    auto& kept = stains();
    // Empty refs must go first: they would count towards the limit, and the front entry is
    // dereferenced below without a check.
    std::erase_if(kept, [](const ob::Ref<ob::GameObject>& s) { return !s; });
    ob::GameObject* stain = nullptr;
    // With 24 live stains, the 25th takes the one at the front, so the count stays at 24.
    if (int(kept.size()) >= kMaxDecals) {
        stain = kept.front().get();
        kept.erase(kept.begin());
    } else {
        stain = &ob::Engine::current().instantiate(*templ, ground.point, glm::quat(1, 0, 0, 0));
    }
    // A fresh stain starts small and spreads.
    layOnGround(*stain, ground, ob::gameRandom().range(0.0f, 360.0f), {0.05f, 1.0f, 0.05f});
    kept.emplace_back(stain);
    return true;
}

void BloodDecalOnHit::registerType() {
    ob::registerComponent<BloodDecalOnHit>("BloodDecalOnHit")
        .field("decal", &BloodDecalOnHit::decal)
        .field("reach", &BloodDecalOnHit::reach);
}
