#pragma once
// GPU copies of the CPU stores (meshes, textures, render targets) and the shadow map. Private to
// engine/render; every call needs the GL context current.
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <unordered_map>

#include "engine/render/mesh_store.h"
#include "engine/render/texture_store.h"

namespace ob::gl {

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    uint32_t generation = 0, version = 0;
};

struct GpuTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0;  ///< render targets only
    GLuint depth = 0;        ///< render targets only
    int width = 0, height = 0;
    uint32_t version = 0;
    bool renderTarget = false;
};

/// A depth texture with its framebuffer, sampled with depth comparison.
struct DepthMap {
    GLuint texture = 0, framebuffer = 0;
};

/// The 3D views' image when drawn below screen size: a colour texture and a depth buffer.
struct SceneTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
};

class Resources {
public:
    /// Makes the white texture. False (logged) on failure.
    bool init(GLuint instanceBuffer);
    void destroy();

    /// The uploaded mesh (uploading it first if new or changed), or nullptr for a stale handle.
    const GpuMesh* mesh(MeshHandle handle);
    /// The uploaded texture or render target; the white texture for 0 and unknown ids.
    const GpuTexture& texture(TextureId id);
    /// Frees GPU copies whose CPU entry is gone. Call once a frame.
    void collect();

    /// The shadow maps at `size` pixels a side, made again when the size changes (their contents are
    /// lost then). False (logged) when they cannot be made.
    bool ensureShadowMaps(int size);
    const DepthMap& staticShadowMap() const { return shadowMaps_[0]; }
    const DepthMap& frameShadowMap() const { return shadowMaps_[1]; }
    int shadowMapSize() const { return shadowMapSize_; }
    /// The scaled scene image at `size` pixels, made again when the size changes; nullptr on failure.
    const SceneTarget* ensureSceneTarget(glm::ivec2 size);

private:
    void release(GpuMesh& m);
    void release(GpuTexture& t);
    bool upload(GpuTexture& t, const TextureStore::Entry& e);

    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<TextureId, GpuTexture> textures_;
    GpuTexture white_;
    GLuint instanceBuffer_ = 0;
    void releaseShadowMaps();
    void releaseSceneTarget();
    DepthMap shadowMaps_[2];
    int shadowMapSize_ = 0;
    SceneTarget scene_;
};

/// Points the instance attributes (model matrix, colour) of the bound VAO at `offset` bytes of the
/// instance buffer.
void bindInstanceAttributes(GLuint instanceBuffer, GLintptr offset);

}  // namespace ob::gl
