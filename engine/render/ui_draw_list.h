#pragma once
// What the UI hands to the renderer: textured, coloured triangles in canvas pixels, in batches that each
// name one texture. The canvas (origin at the bottom-left, y up, like pointer positions) is stretched
// over the whole screen. UVs: (0, 0) is the top-left of the image, v grows downward, for CPU images and
// render targets alike. Colours multiply the texture and are straight (not premultiplied) alpha.
// Plain data: engine/ui fills it without ever touching the GPU.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/reflect/color.h"
#include "engine/render/texture_store.h"

namespace ob {

struct UiVertex {
    glm::vec2 position{0.0f};  ///< canvas pixels
    glm::vec2 uv{0.0f};
    Color color;
};

struct UiBatch {
    TextureId texture = kWhiteTexture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    glm::vec2 boundsMin{0.0f};  ///< canvas pixels covered by the batch's vertices
    glm::vec2 boundsMax{0.0f};
};

struct UiDrawList {
    /// Canvas size in canvas pixels; it covers the screen (1280 × 720 is the reference canvas).
    glm::vec2 canvasSize{1280.0f, 720.0f};
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;  ///< drawn in order; later batches cover earlier ones
    /// The leading batches that may be drawn at the 3D view's resolution when it is lower than the
    /// screen's (soft shades that everything else of the UI covers).
    uint32_t sceneBatches = 0;

    void clear();
    bool empty() const { return indices.empty(); }
    /// What was added so far makes the sceneBatches; what follows starts a batch of its own.
    void endSceneLayer();

    /// Appends triangles (three indices each, relative to `vertices`) with one texture. Consecutive
    /// calls with the same texture share a batch. Triangles whose vertices are all fully transparent
    /// are left out.
    void addTriangles(const UiVertex* vertices, std::size_t vertexCount, const uint32_t* indices,
                      std::size_t indexCount, TextureId texture = kWhiteTexture);
    /// A quad of four corners (in order around it) with their UVs.
    void addQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color,
                 TextureId texture = kWhiteTexture);
    /// An axis-aligned rectangle from `min` (bottom-left) to `max`; the UVs `uvMin` (top-left of the
    /// image part) to `uvMax` (bottom-right) map onto its top-left and bottom-right corners.
    void addRect(const glm::vec2& min, const glm::vec2& max, const Color& color,
                 TextureId texture = kWhiteTexture, const glm::vec2& uvMin = {0.0f, 0.0f},
                 const glm::vec2& uvMax = {1.0f, 1.0f});

private:
    bool splitNext_ = false;
};

/// Something that fills a UI draw list each frame (the UI canvases, the stats overlay).
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    /// Called in the render step after the cameras; `out` arrives empty. screenPixels is the size of
    /// the screen the canvas will cover.
    virtual void buildUi(UiDrawList& out, glm::ivec2 screenPixels) = 0;
};

}  // namespace ob
