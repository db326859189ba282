#pragma once
// Registers the renderer's components and assets (MeshRenderer, Camera, Light, RenderEnvironment,
// ParticleEffect, Material, RenderTexture) for scene data. Idempotent.
namespace ob {
void registerRenderTypes();
}
