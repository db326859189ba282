/*
 * Registers the Light and RenderEnvironment components with the reflection registry, tying each
 * text name to a member pointer. The registry knows a field only by its string, so the C++ member
 * can be renamed without changing that name.
 */
#include "engine/render/light.h"

#include "engine/reflect/registry.h"
#include "engine/render/render_environment.h"

namespace ob {

void Light::registerType() {
    registerComponent<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

// A new setting has to be added to this chain too, or the registry will not know of it.
void RenderEnvironment::registerType() {
    registerComponent<RenderEnvironment>("RenderEnvironment")
        .field("ambientSky", &RenderEnvironment::ambientSky)
        .field("ambientGround", &RenderEnvironment::ambientGround)
        .field("fog", &RenderEnvironment::fog)
        .field("fogColor", &RenderEnvironment::fogColor)
        .field("fogStart", &RenderEnvironment::fogStart)
        .field("fogEnd", &RenderEnvironment::fogEnd)
        .field("skyZenith", &RenderEnvironment::skyZenith)
        .field("skyHorizon", &RenderEnvironment::skyHorizon)
        .field("shadowDistance", &RenderEnvironment::shadowDistance)
        .field("windowLights", &RenderEnvironment::windowLights)
        .field("streetLights", &RenderEnvironment::streetLights);
}

}  // namespace ob
