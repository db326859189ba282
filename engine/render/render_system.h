#pragma once
// The renderer's place in the frame (step 9): gathers what the cameras see, culls and batches it on the
// CPU, and hands it to a backend: GLES 3 when a context exists, otherwise a null backend that draws
// nothing but keeps the same counts, so headless runs and tests behave the same. Cameras draw by depth,
// then the UI draw lists, then the F3 stats overlay.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_scene.h"
#include "engine/render/ui_batch_merger.h"
#include "engine/render/ui_draw_list.h"

namespace ob {

/// Where frames go: a window or an offscreen surface (engine/platform implements it).
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    /// Pixels of the drawable area.
    virtual glm::ivec2 drawableSize() const = 0;
    /// Shows the finished frame (swaps buffers).
    virtual void present() = 0;
};

/// Figures of the last frame drawn.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int shadowDrawCalls = 0;  ///< of drawCalls, those of the shadow map
    int uiDrawCalls = 0;      ///< of drawCalls, those of the UI draw lists (the stats overlay's included)
    int cameras = 0;
    int visibleRenderers = 0;  ///< instances drawn, summed over cameras
    int culledRenderers = 0;   ///< instances left out by frustum culling, summed over cameras
    int shadowCasters = 0;
    int particles = 0;
    bool shadowRedrawn = false;  ///< any layer of the shadow map was drawn this frame
    float renderMs = 0.0f;       ///< CPU time spent in the render step (gather, cull, submit), milliseconds
    float updateMs = 0.0f;  ///< CPU time of the frame outside the render step and the present, milliseconds
    float gpuMs = -1.0f;    ///< GPU time of a recent frame, milliseconds; negative where it cannot be timed
    float frameMs = 0.0f;   ///< smoothed real frame time, milliseconds
    GraphicsLevel level = GraphicsLevel::High;
};

/// The F3 overlay's lines for these figures: frame time, its CPU update, render submit and GPU parts,
/// draw calls, triangles, culling, particles and the graphics level.
std::string statsOverlayText(const RenderStats& stats);

class RenderSystem : public EngineSystem {
public:
    /// The null renderer (no context): counts, no pixels. Screen size 1280 × 720 until set.
    RenderSystem();
    /// A renderer on the given backend; frames are presented on `surface` when given.
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend, RenderSurface* surface = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;

    /// The GLES 3 renderer on the current context; nullptr (logged) when it cannot be made.
    static std::unique_ptr<RenderSystem> createGl(RenderSurface* surface);
    /// The most recently made renderer still alive, or nullptr (UI layers find it here).
    static RenderSystem* current();

    void render(Engine& engine) override;

    bool hasGpu() const { return backend_->hasGpu(); }
    /// Pixels of the screen as of the last frame (the surface's, or the size set).
    glm::ivec2 screenSize() const { return screen_; }
    /// The screen size used without a surface, pixels (each at least 1).
    void setScreenSize(glm::ivec2 size);

    /// UI layers that fill a draw list each frame, drawn in the order added. Not owned.
    void addUiSource(UiDrawSource* source);
    void removeUiSource(UiDrawSource* source);

    const RenderStats& stats() const { return stats_; }
    void setStatsOverlayVisible(bool visible) { overlay_ = visible; }
    bool statsOverlayVisible() const { return overlay_; }
    void toggleStatsOverlay() { overlay_ = !overlay_; }

    /// Calls `fn` with the screen as drawn by the next frame (UI included, stats overlay not), rows from
    /// the top. Without a GPU the image is empty.
    void requestCapture(std::function<void(const Image&)> fn);

    /// Blocks until the GPU has finished every frame given so far (for timing; frames do not need it).
    void waitForGpu() { backend_->finish(); }

    /// The quality the passes follow (High until set); takes effect with the next frame. Particle
    /// emission follows it at once.
    void setQuality(const GraphicsQuality& quality);
    const GraphicsQuality& quality() const { return quality_; }

private:
    // The frame's passes, in order.
    /// The sun's shadow map for the first perspective screen camera; that camera, or nullptr when no
    /// shadows were drawn.
    Camera* drawShadows(SceneCounts& counts);
    /// Every camera by depth, the screen cleared to black first when no camera clears it; the count drawn.
    int drawCameras(const Camera* shadowed, SceneCounts& counts);
    void clearScreen();
    /// Whether a camera drawing into `target` draws this frame (textureCameraInterval); notes it drawn.
    bool targetDueThisFrame(TextureId target);
    /// Each UI source's draw list for this frame (CPU only, while the GPU draws the views).
    void buildUiLists();
    void drawUiLists();
    void deliverCaptures();
    void drawOverlay();
    void recordStats(Engine& engine, const SceneCounts& counts, int cameras,
                     std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::time_point submitted);
    /// Draw distance and fog of the quality applied to the gathered frame.
    void applyQuality();

    std::unique_ptr<RenderBackend> backend_;
    RenderSurface* surface_ = nullptr;
    glm::ivec2 screen_{1280, 720};
    std::vector<UiDrawSource*> uiSources_;
    std::vector<std::function<void(const Image&)>> captures_;
    RenderStats stats_;
    bool overlay_ = false;
    float smoothedFrameMs_ = 0.0f;
    GraphicsQuality quality_;
    std::chrono::steady_clock::time_point lastRenderEnd_{};
    ShadowCache shadowCache_;

    SceneGatherer gatherer_;
    SceneFrame frame_;
    ShadowPass shadow_;
    ViewPass view_;
    UiDrawList ui_;                    // the stats overlay's
    std::vector<UiDrawList> uiLists_;  // one per UI source, kept for their capacity
    UiBatchMerger uiMerger_;
    int shadowDrawCalls_ = 0;
    int uiDrawCalls_ = 0;
    long frameNumber_ = 0;
    uint32_t uiSceneBatches_ = 0;  // of the first UI list, the batches drawn into the scene image
    std::unordered_map<TextureId, long> targetDrawnAt_;  // the frame each camera texture was last drawn
};

}  // namespace ob
