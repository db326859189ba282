/*
 * Enters the nine render types, components and assets alike, in the reflection registry by calling
 * each one's registerType.
 */
#include "engine/render/register_render_types.h"

#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "engine/render/ground_light.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/point_light.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_texture.h"

namespace ob {

void registerRenderTypes() {
    // Must stay ahead of the calls below, as it is what turns a second call into a no-op.
    if (!Registry::instance().firstTime("render")) return;
    Material::registerType();
    RenderTexture::registerType();
    MeshRenderer::registerType();
    Camera::registerType();
    Light::registerType();
    PointLight::registerType();
    GroundLight::registerType();
    RenderEnvironment::registerType();
    ParticleEffect::registerType();
}

}  // namespace ob
