#include "game/zombie/blood_decal.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"
#include "game/frontend/graphics_settings.h"

namespace {
// Stains of the level, oldest first; refs go empty with a scene load.
std::vector<ob::Ref<ob::GameObject>>& stains() {
    static std::vector<ob::Ref<ob::GameObject>> s;
    return s;
}
constexpr uint32_t kGroundMask = 1u;  // "Default": the level's blocks
}  // namespace

void BloodDecalOnHit::onEnable() { Lay(transform().position()); }

bool BloodDecalOnHit::Lay(const glm::vec3& point) {
    const ob::GameObject* templ = decal.get();
    if (!templ || !GraphicsSettings::feedbackEffectsOn()) return false;
    ob::RaycastHit ground;
    if (!ob::Physics::raycast(point + glm::vec3(0, 0.1f, 0), glm::vec3(0, -1, 0), ground,
                              std::clamp(reach, 0.1f, 20.0f), ob::LayerMask(kGroundMask),
                              ob::QueryTriggers::Ignore))
        return false;
    auto& kept = stains();
    std::erase_if(kept, [](const ob::Ref<ob::GameObject>& s) { return !s; });
    ob::GameObject* stain = nullptr;
    if (int(kept.size()) >= kMaxDecals) {
        stain = kept.front().get();
        kept.erase(kept.begin());
    } else {
        stain = &ob::Engine::current().instantiate(*templ, ground.point, glm::quat(1, 0, 0, 0));
    }
    // Just above the ground, so it does not flicker with it; a fresh stain starts small and spreads.
    stain->transform().setPosition(ground.point + ground.normal * 0.012f);
    stain->transform().setRotation(ob::eulerToQuat({0.0f, ob::gameRandom().range(0.0f, 360.0f), 0.0f}));
    stain->transform().setLocalScale({0.05f, 1.0f, 0.05f});
    kept.emplace_back(stain);
    return true;
}

void BloodDecalOnHit::registerType() {
    ob::registerComponent<BloodDecalOnHit>("BloodDecalOnHit")
        .field("decal", &BloodDecalOnHit::decal)
        .field("reach", &BloodDecalOnHit::reach);
}
