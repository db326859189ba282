#pragma once
// The seam between what to draw (gathered, culled and batched by the RenderSystem on the CPU) and how
// (GLES 3, or nothing at all when there is no context). No GL type appears here.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/mesh_store.h"
#include "engine/render/texture_store.h"
#include "engine/render/ui_draw_list.h"

namespace ob {

/// One drawn copy of a mesh.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 surface{0.0f};  ///< x: the Surface, y: a per-object seed in 0..1 (which brick, which sign)
};

/// Consecutive instances of one mesh, drawn with one call.
struct DrawBatch {
    MeshHandle mesh;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    bool fade = false;  ///< alpha blended, no depth writes
};

struct SceneLighting {
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  ///< where the light travels, unit
    glm::vec3 sunColor{0.0f};                   ///< colour × intensity; zero without a sun
    float shadowStrength = 0.0f;
    glm::vec3 ambientSky{0.3f};
    glm::vec3 ambientGround{0.2f};
    glm::vec3 fogColor{0.5f};
    float fogStart = 10.0f;
    float fogEnd = 100.0f;
    float windowLights = 0.0f;  ///< 0..1: how many of the town's windows are lit (night)
    float streetLights = 1.0f;  ///< 0..1: how brightly the lamps' pools burn
    glm::vec3 skyZenith{0.2f};
    glm::vec3 skyHorizon{0.5f};
};

/// The sun's shadow map in two layers: what never moves (the level's blocks), drawn again only when the
/// light's box or those blocks change, and what moves, drawn over a copy of the first only when some
/// mover changed. Only the part of the copy where movers are or were is copied again. A frame where
/// nothing changed draws nothing.
struct ShadowPass {
    bool enabled = false;
    int mapSize = 2048;  ///< pixels of the map's side
    glm::mat4 lightViewProjection{1.0f};
    bool redrawStatic = true;   ///< the static layer must be drawn again (staticBatches are filled)
    bool redrawDynamic = true;  ///< the frame's map must be made again from the static layer and movers
    /// Texels of the frame's map copied from the static layer before the movers are drawn: x0, y0, x1,
    /// y1 (origin bottom-left, end exclusive); the whole map after the static layer changed.
    glm::ivec4 copyArea{0};
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> staticBatches;
    std::vector<DrawBatch> dynamicBatches;  ///< empty: the static layer is the whole map
};

struct ParticleVertex {
    glm::vec3 position{0.0f};
    glm::vec2 corner{0.0f};  ///< −1..1 across the quad
    glm::vec4 color{1.0f};
};

struct LineVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};

/// Point lights lit at once in a view: the nearest to its camera.
inline constexpr int kMaxPointLights = 2;

/// A point light as the lit shader takes it.
struct PointLightData {
    glm::vec3 position{0.0f};
    float range = 1.0f;     ///< metres
    glm::vec3 color{0.0f};  ///< colour × brightness
};

struct ViewPass {
    TextureId target = 0;    ///< 0: the screen
    glm::ivec4 viewport{0};  ///< x, y, width, height in the target's pixels, origin bottom-left
    CameraClearFlags clear = CameraClearFlags::Sky;
    glm::vec4 clearColor{0.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    bool fog = true;
    bool shadows = false;       ///< sample the frame's shadow map
    bool surfaceDetail = true;  ///< the procedural grain of walls and streets (false: flat, cheaper)
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;               ///< opaque batches first, then fading ones far to near
    std::vector<ParticleVertex> particles;        ///< four vertices a quad, covering blend
    std::vector<ParticleVertex> glowParticles;    ///< four vertices a quad, additive blend
    std::vector<ParticleVertex> lightPools;       ///< four vertices a quad on the ground, brightening it
    PointLightData pointLights[kMaxPointLights];  ///< the lit ones nearest the camera
    int pointLightCount = 0;
    std::vector<LineVertex> lines;  ///< two vertices a line
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// True when pixels are really drawn.
    virtual bool hasGpu() const = 0;
    /// Starts a frame drawn onto a screen of this many pixels; resets the counters. Views drawn to the
    /// screen go to an image `sceneScale` (0.25..1) times that size until endScene.
    virtual void beginFrame(glm::ivec2 screen, float sceneScale) = 0;
    /// The views are all given: the work so far goes to the GPU, which may start on it while the UI is
    /// built on the CPU.
    virtual void endScene() {}
    /// The scaled image of the screen's views is stretched onto the screen, before the UI goes over it.
    /// Called once, after endScene; it may wait for the views to be drawn, so the UI's lists are built
    /// before it.
    virtual void composeScene() {}
    /// Everything of the frame has been given (before it is presented).
    virtual void endFrame() {}
    /// GPU milliseconds of a recent frame; negative where the driver cannot time it.
    virtual float gpuMs() const { return -1.0f; }
    virtual void drawShadows(const ShadowPass& pass) = 0;
    virtual void drawView(const ViewPass& pass, const SceneLighting& lighting) = 0;
    /// Draws the list's batches from `firstBatch` on over the screen.
    virtual void drawUi(const UiDrawList& list, std::size_t firstBatch = 0) = 0;
    /// Draws the list's scene layer (its first sceneBatches) into the scaled image of the screen's views,
    /// before composeScene. False, drawing nothing, when the views are drawn at screen size.
    virtual bool drawUiIntoScene(const UiDrawList&) { return false; }
    /// The screen as drawn so far this frame, rows from the top. False without a GPU.
    virtual bool readScreen(Image& out) = 0;
    /// Waits until every command given so far has been carried out (benchmarks).
    virtual void finish() {}
    /// Draw calls and triangles since beginFrame.
    virtual int drawCalls() const = 0;
    virtual long triangles() const = 0;
};

/// Draws nothing but counts the calls a GPU backend would make, so headless stats match.
std::unique_ptr<RenderBackend> createNullBackend();
/// The GLES 3 backend. Needs a current GLES 3.0 (or later) context; nullptr (logged) otherwise or when
/// its shaders do not build.
std::unique_ptr<RenderBackend> createGlBackend();

}  // namespace ob
