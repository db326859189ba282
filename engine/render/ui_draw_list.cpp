/*
 * Collects UI geometry into one vertex and one index array, cut into batches by texture.
 * Rectangles become quads and quads become triangles, so everything passes through addTriangles,
 * which alone decides whether a new batch starts and keeps the batch bounds up to date.
 */
#include "engine/render/ui_draw_list.h"

namespace ob {

// Keeps the canvas size, and the arrays keep their capacity for the next fill.
void UiDrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    sceneBatches = 0;
    splitNext_ = false;
}

// The flag forces a new batch even for the same texture; otherwise the next triangles would join
// the last scene batch and be drawn with that layer.
void UiDrawList::endSceneLayer() {
    sceneBatches = uint32_t(batches.size());
    splitNext_ = true;
}

void UiDrawList::addTriangles(const UiVertex* v, std::size_t vertexCount, const uint32_t* idx,
                              std::size_t indexCount, TextureId texture) {
    // Drops a trailing incomplete triangle: 8 indices become 6.
    indexCount -= indexCount % 3;
    if (vertexCount == 0 || indexCount == 0) return;
    // Clear everywhere, they would change no pixel but still cost their fill (a touch area's image).
    bool visible = false;
    for (std::size_t i = 0; i < vertexCount && !visible; ++i) visible = v[i].color.a > 0.0f;
    if (!visible) return;
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), v, v + vertexCount);
    glm::vec2 lo = v[0].position, hi = v[0].position;
    for (std::size_t i = 1; i < vertexCount; ++i) {
        lo = glm::min(lo, v[i].position);
        hi = glm::max(hi, v[i].position);
    }
    // A new batch starts with this call's bounds rather than zeros, which would stretch them to
    // the canvas origin.
    if (batches.empty() || batches.back().texture != texture || splitNext_)
        batches.push_back({texture, uint32_t(indices.size()), 0, lo, hi});
    splitNext_ = false;
    // Indices become absolute here; one that is out of range falls back to the call's first
    // vertex, so it never reaches past this call's vertices.
    for (std::size_t i = 0; i < indexCount; ++i)
        indices.push_back(base + (idx[i] < vertexCount ? idx[i] : 0));
    UiBatch& b = batches.back();
    b.indexCount += uint32_t(indexCount);
    b.boundsMin = glm::min(b.boundsMin, lo);
    b.boundsMax = glm::max(b.boundsMax, hi);
}

void UiDrawList::addQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color,
                         TextureId texture) {
    const UiVertex v[4] = {{corners[0], uvs[0], color},
                           {corners[1], uvs[1], color},
                           {corners[2], uvs[2], color},
                           {corners[3], uvs[3], color}};
    static constexpr uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(v, 4, kIdx, 6, texture);
}

void UiDrawList::addRect(const glm::vec2& min, const glm::vec2& max, const Color& color, TextureId texture,
                         const glm::vec2& uvMin, const glm::vec2& uvMax) {
    const glm::vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    // Corners run from the bottom-left anticlockwise; v grows downward, so the bottom corners take
    // uvMax.y.
    const glm::vec2 uvs[4] = {{uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}, uvMin};
    addQuad(corners, uvs, color, texture);
}

}  // namespace ob
