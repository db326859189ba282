/*
 * Works out how bright a point light is at a given time and how far below a ground light the
 * ground lies. Flash() only stores the start time; brightness() derives the fade from it, so
 * nothing is updated per frame.
 */
#include "engine/render/point_light.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"
#include "engine/render/ground_light.h"

namespace ob {

void PointLight::Flash() {
    if (Engine* engine = gameObject().engine()) flashedAt_ = engine->time().time;
}

float PointLight::brightness(double now) const {
    const float strength = std::clamp(intensity, 0.0f, 16.0f);
    if (flashDuration <= 0.0f) return strength;
    // Subtracting as doubles before narrowing keeps short ages exact even when the clock is large.
    const float age = float(now - flashedAt_);
    if (age < 0.0f || age >= flashDuration) return 0.0f;
    // Intensity 2 with a 0.1 s flash gives 1.5 after 0.025 s.
    return strength * (1.0f - age / flashDuration);
}

void PointLight::registerType() {
    registerComponent<PointLight>("PointLight")
        .field("color", &PointLight::color)
        .field("intensity", &PointLight::intensity)
        .field("range", &PointLight::range)
        .field("flashDuration", &PointLight::flashDuration)
        .operation("Flash", &PointLight::Flash);
}

void GroundLight::onStart() {
    // Lamps stand still: the ground under one is looked for once.
    RaycastHit hit;
    // The extra half metre still finds ground slightly lower than groundHeight says; a miss leaves
    // drop_ unchanged.
    const float reach = std::clamp(groundHeight, 0.1f, 100.0f) + 0.5f;
    if (Physics::raycast(transform().position(), {0.0f, -1.0f, 0.0f}, hit, reach, LayerMask(1u),
                         QueryTriggers::Ignore))
        drop_ = hit.distance;
}

void GroundLight::registerType() {
    registerComponent<GroundLight>("GroundLight")
        .field("color", &GroundLight::color)
        .field("intensity", &GroundLight::intensity)
        .field("radius", &GroundLight::radius)
        .field("groundHeight", &GroundLight::groundHeight)
        .field("glowSize", &GroundLight::glowSize);
}

}  // namespace ob
