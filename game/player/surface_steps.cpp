/*
 * Finds the named surface of the level block under a walker's feet with one downward ray, and
 * picks the footstep clips for it from the walker's table, or a general list when the table has
 * none.
 */
#include "game/player/surface_steps.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/static_geometry.h"
#include "engine/reflect/registry.h"

const std::string& groundSurfaceAt(const glm::vec3& feet) {
    // Returned by reference, so the nameless answer needs a string that outlives the call.
    static const std::string kNone;
    // The level's blocks are on the Default layer; a ray from inside a walker misses its own body.
    ob::RaycastHit hit;
    // Starting 0.3 above the feet, the 1.0 long ray reaches 0.7 below them.
    if (!ob::Physics::raycast(feet + glm::vec3(0, 0.3f, 0), {0, -1, 0}, hit, 1.0f, ob::LayerMask(1),
                              ob::QueryTriggers::Ignore))
        return kNone;
    const ob::GameObject* ground = hit.gameObject.get();
    const auto* level = ground ? ground->getComponent<ob::StaticGeometry>() : nullptr;
    const ob::StaticBox* box = level ? level->boxUnder(hit.point) : nullptr;
    return box ? box->surface : kNone;
}

const std::vector<ob::Ref<ob::AudioClip>>& stepsOn(const std::vector<SurfaceStepSFX>& table,
                                                   const glm::vec3& feet,
                                                   const std::vector<ob::Ref<ob::AudioClip>>& fallback) {
    if (table.empty()) return fallback;
    const std::string& surface = groundSurfaceAt(feet);
    if (surface.empty()) return fallback;
    // The first entry with this name and at least one clip wins; an empty entry does not hide a
    // later one for the same surface.
    for (const SurfaceStepSFX& s : table)
        if (s.surface == surface && !s.clips.empty()) return s.clips;
    return fallback;
}

void SurfaceStepSFX::registerType() {
    ob::registerRecord<SurfaceStepSFX>("SurfaceStepSFX")
        .field("surface", &SurfaceStepSFX::surface)
        .field("clips", &SurfaceStepSFX::clips);
}
