#pragma once
// The CPU half of a frame: what is in the scene this frame, and per camera what it sees, in batches.
// Used by RenderSystem only.
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frustum.h"
#include "engine/render/render_backend.h"

namespace ob {

class ParticleEffect;
class GroundLight;
class StaticGeometry;

struct SceneItem {
    MeshHandle mesh;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 surface{0.0f};  ///< as InstanceData::surface
    Bounds bounds;            ///< world
    uint32_t layerBit = 1;    ///< 1 << layer
    bool fade = false;
    bool castShadows = true;
    bool isStatic = false;  ///< level geometry, or a renderer that has kept still for a while
};

struct SceneFrame {
    std::vector<SceneItem> items;
    std::vector<const ParticleEffect*> effects;
    std::vector<const GroundLight*> pools;
    std::vector<PointLightData> pointLights;  ///< every lit one
    std::vector<Camera*> cameras;             ///< enabled, by depth
    SceneLighting lighting;
    bool sunShadows = false;
    float shadowDistance = 50.0f;
    float drawDistance = 1e9f;        ///< metres; perspective views leave out what lies farther
    float smallFeaturePixels = 0.0f;  ///< views leave out what covers fewer pixels across than this
};

/// What the last shadow pass drew, so that the next draws only what changed.
struct ShadowCache {
    uint64_t staticKey = 0;
    uint64_t dynamicKey = 0;
    bool valid = false;
    /// The frame's map holds the static layer of this key with movers drawn since over moverArea
    /// (texels x0, y0, x1, y1); 0: nothing known of it.
    uint64_t frameMapKey = 0;
    glm::ivec4 moverArea{0};
};

/// Counters the frame builders add to.
struct SceneCounts {
    int visible = 0;
    int culled = 0;
    int shadowCasters = 0;
    int particles = 0;
    bool shadowRedrawn = false;
};

class SceneGatherer {
public:
    /// Fills `out` from the engine's live objects.
    void gather(Engine& engine, SceneFrame& out);

private:
    void addStaticGeometry(Engine& engine, SceneFrame& out);
    void addGeometry(const StaticGeometry& g, MeshHandle box, SceneFrame& out);
    struct CachedMesh {
        MeshHandle mesh;
        std::size_t vertices = 0;
        std::size_t indices = 0;
        long seenFrame = 0;
    };
    std::map<uint64_t, CachedMesh> staticMeshes_;  // StaticGeometry triangle meshes by component id
    long frame_ = 0;
};

/// What `camera` sees of the frame, drawn into a target of `targetSize` pixels.
void buildViewPass(const SceneFrame& frame, Camera& camera, TextureId target, glm::ivec2 targetSize,
                   bool shadowsReady, bool debugLines, ViewPass& out, SceneCounts& counts);

/// The sun's shadow map pass covering what `camera` sees up to the shadow distance. The light's box moves
/// in steps of a quarter of its size, so a turning or walking view keeps the static layer for a while;
/// `cache` remembers what was drawn (invalidate it when the map's contents are lost).
void buildShadowPass(const SceneFrame& frame, const Camera& camera, int mapSize, ShadowCache& cache,
                     ShadowPass& out, SceneCounts& counts);

}  // namespace ob
