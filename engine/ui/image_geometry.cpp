/*
 * Builds the vertices and indices for each image draw mode. The helpers work in the rect's local
 * space; positions pass through the layout's toCanvasPoint just before they enter the draw list,
 * so the fill rules need not know how the widget is mapped. UVs are derived from the full sprite
 * quad, not from the part drawn, which is why a partial fill crops the sprite and does not squeeze
 * it. addFilled chooses between a cut rectangle, a radial fan and the simple quad; the nine-slice
 * mode computes its own UV grid because its mapping is not linear over the rect.
 */
#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/stable_sort_small.h"

namespace ob::ui::detail {
namespace {

UiVertex vertex(const RectLayout& layout, const SpriteQuad& q, glm::vec2 local, const Color& c) {
    return {layout.toCanvasPoint(local), q.uvAt(local), c};
}

void addLocalRect(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, glm::vec2 a, glm::vec2 b,
                  const Color& c, TextureId tex) {
    const UiVertex v[4] = {vertex(layout, q, {a.x, a.y}, c), vertex(layout, q, {b.x, a.y}, c),
                           vertex(layout, q, {b.x, b.y}, c), vertex(layout, q, {a.x, b.y}, c)};
    static constexpr uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    out.addTriangles(v, 4, kIdx, 6, tex);
}

/// Where a ray from the rect's centre at `angle` (radians, counter-clockwise from +x) leaves the rect.
glm::vec2 edgePoint(const UiRect& r, float angle) {
    const glm::vec2 half = r.size * 0.5f, d{std::cos(angle), std::sin(angle)};
    // Starts beyond any real distance; each axis then lowers it to where the ray meets that pair
    // of sides, and the nearer one wins. An axis the ray hardly moves along is skipped, which
    // avoids dividing by almost zero.
    float t = 1e30f;
    if (std::fabs(d.x) > 1e-7f) t = std::min(t, half.x / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-7f) t = std::min(t, half.y / std::fabs(d.y));
    return r.center() + d * t;
}

// Fan round the rect's centre for 0 < amount < 1. Steps are angles travelled from the start in the
// fill direction. On a square with origin Bottom, clockwise, amount 0.5, the sweep is 180 degrees:
// the bottom-left corner lies at 45 and the top-left at 135, while the other two, at 225 and 315,
// are dropped. Steps 0, 45, 135 and 180 then give three triangles.
void addRadial(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, int origin, float amount,
               bool clockwise, const Color& c, TextureId tex) {
    constexpr float kTau = 6.28318530718f;
    // Origin Bottom, Right, Top, Left: the fill starts pointing that way from the centre.
    static constexpr float kStart[4] = {-0.25f, 0.0f, 0.25f, 0.5f};
    // An origin out of range takes the nearest valid entry, so the table is never read past its
    // ends.
    const float start = kStart[std::clamp(origin, 0, 3)] * kTau;
    const float dir = clockwise ? -1.0f : 1.0f;  // y up: clockwise on screen is a falling angle
    const float sweep = amount * kTau;
    const UiRect& r = q.rect;
    const glm::vec2 half = r.size * 0.5f;

    // The fan follows the rect's edges, so every corner passed on the way is a vertex of its own: at
    // most the start, four corners and the end (on the stack: a fill drawn every frame).
    float steps[6] = {0.0f};
    std::size_t stepCount = 1;
    for (glm::vec2 corner : {glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y),
                             glm::vec2(-half.x, -half.y), glm::vec2(half.x, -half.y)}) {
        float s = dir * (std::atan2(corner.y, corner.x) - start);
        // fmod keeps the sign of its input, so a turn is added and the remainder taken again to
        // bring the angle into 0..kTau.
        s = std::fmod(std::fmod(s, kTau) + kTau, kTau);
        // A corner that coincides with the start or the end is left out, as it would only add a
        // triangle without area.
        if (s > 1e-6f && s < sweep - 1e-6f) steps[stepCount++] = s;
    }
    steps[stepCount++] = sweep;
    // Corners were visited in a fixed counter-clockwise order from the top right, but the fan
    // needs them in the order the sweep meets them.
    stableSortSmall(steps, steps + stepCount, std::less<float>());

    UiVertex v[7];
    std::size_t vertexCount = 0;
    v[vertexCount++] = vertex(layout, q, r.center(), c);
    for (std::size_t k = 0; k < stepCount; ++k)
        v[vertexCount++] = vertex(layout, q, edgePoint(r, start + dir * steps[k]), c);
    // The centre and at most six steps make seven vertices, hence five triangles.
    uint32_t idx[15];
    std::size_t indexCount = 0;
    for (uint32_t i = 1; i + 1 < vertexCount; ++i)
        for (uint32_t k : {0u, i, i + 1}) idx[indexCount++] = k;
    out.addTriangles(v, vertexCount, idx, indexCount, tex);
}

}  // namespace

glm::vec2 SpriteQuad::uvAt(glm::vec2 p) const {
    // A rect with no extent on an axis uses fraction 0 there instead of dividing by zero.
    const glm::vec2 f{rect.size.x != 0.0f ? (p.x - rect.min.x) / rect.size.x : 0.0f,
                      rect.size.y != 0.0f ? (p.y - rect.min.y) / rect.size.y : 0.0f};
    // v grows downward in the image while y grows upward on the canvas.
    return {uvMin.x + (uvMax.x - uvMin.x) * f.x, uvMax.y + (uvMin.y - uvMax.y) * f.y};
}

void addSimple(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, const Color& c,
               TextureId tex) {
    addLocalRect(out, layout, q, q.rect.min, q.rect.max(), c, tex);
}

void addFrame(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, float clear, bool fade,
              const Color& c, TextureId tex) {
    constexpr int kSteps = 32;  // a multiple of 8: the rect's corners lie on the rays
    const glm::vec2 centre = q.rect.center(), half = q.rect.size * 0.5f;
    // One entry more than there are quads: the last repeats the first direction, so the ring
    // closes without wrapping the index.
    glm::vec2 inner[kSteps + 1], outer[kSteps + 1];
    Color rim[kSteps + 1];
    Color hole = c;
    if (fade) hole.a = 0.0f;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = 6.28318531f * float(i) / float(kSteps);
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // The ray in the rect's unit square meets its edge where the larger coordinate reaches 1.
        const float edge = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
        inner[i] = centre + d * half * clear;
        outer[i] = centre + d * half * edge;
        rim[i] = c;
        // edge runs from 1 at the middle of a side to the square root of 2 at a corner. With clear
        // 0.5 the rim's alpha is scaled by 0.5 / 0.914, about 0.55, at mid-side and by 1 at the
        // corner.
        if (fade) rim[i].a *= (edge - clear) / (1.41421356f - clear);
    }
    static constexpr uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < kSteps; ++i) {
        const UiVertex v[4] = {vertex(layout, q, inner[i], hole), vertex(layout, q, outer[i], rim[i]),
                               vertex(layout, q, outer[i + 1], rim[i + 1]),
                               vertex(layout, q, inner[i + 1], hole)};
        out.addTriangles(v, 4, kIdx, 6, tex);
    }
}

void addSliced(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, const glm::vec4& border,
               glm::ivec2 spritePx, const Color& c, TextureId tex) {
    const UiRect& r = q.rect;
    // Borders keep their pixel size; on a rect too small for them they shrink in proportion.
    glm::vec2 lo{border.x, border.y}, hi{border.z, border.w};
    for (int axis = 0; axis < 2; ++axis) {
        const float need = lo[axis] + hi[axis], have = std::fabs(r.size[axis]);
        // Borders of 30 and 10 on a width of 20 need 40, so both are halved to 15 and 5; the
        // middle column is left with no width and is skipped below.
        if (need > have && need > 0.0f) {
            lo[axis] *= have / need;
            hi[axis] *= have / need;
        }
    }
    const float xs[4] = {r.min.x, r.min.x + lo.x, r.max().x - hi.x, r.max().x};
    const float ys[4] = {r.min.y, r.min.y + lo.y, r.max().y - hi.y, r.max().y};
    // At least one pixel, since the border fractions are divided by it.
    const glm::vec2 px = glm::max(glm::vec2(spritePx), glm::vec2(1.0f));
    const glm::vec2 duv = q.uvMax - q.uvMin;
    // Taken from the unshrunk borders, so on a small rect the corners are squashed whole, not
    // cropped.
    const float us[4] = {q.uvMin.x, q.uvMin.x + duv.x * border.x / px.x, q.uvMax.x - duv.x * border.z / px.x,
                         q.uvMax.x};
    // Rows from the bottom: v starts at the bottom of the sprite (uvMax.y).
    const float vs[4] = {q.uvMax.y, q.uvMax.y - duv.y * border.y / px.y, q.uvMin.y + duv.y * border.w / px.y,
                         q.uvMin.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            const UiVertex v[4] = {{layout.toCanvasPoint({xs[i], ys[j]}), {us[i], vs[j]}, c},
                                   {layout.toCanvasPoint({xs[i + 1], ys[j]}), {us[i + 1], vs[j]}, c},
                                   {layout.toCanvasPoint({xs[i + 1], ys[j + 1]}), {us[i + 1], vs[j + 1]}, c},
                                   {layout.toCanvasPoint({xs[i], ys[j + 1]}), {us[i], vs[j + 1]}, c}};
            static constexpr uint32_t kIdx[6] = {0, 1, 2, 0, 2, 3};
            out.addTriangles(v, 4, kIdx, 6, tex);
        }
    }
}

void addFilled(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, FillMethod method, int origin,
               float amount, bool clockwise, const Color& c, TextureId tex) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const UiRect& r = q.rect;
    switch (method) {
        case FillMethod::Horizontal: {
            // For a 200 wide rect at amount 0.25, w is 50: from the right the strip starts 150 in,
            // otherwise at the left edge. An origin other than Right counts as Left.
            const float w = r.size.x * amount;
            const bool fromRight = origin == int(OriginHorizontal::Right);
            const float x0 = fromRight ? r.max().x - w : r.min.x;
            addLocalRect(out, layout, q, {x0, r.min.y}, {x0 + w, r.max().y}, c, tex);
            break;
        }
        case FillMethod::Vertical: {
            const float h = r.size.y * amount;
            const bool fromTop = origin == int(OriginVertical::Top);
            const float y0 = fromTop ? r.max().y - h : r.min.y;
            addLocalRect(out, layout, q, {r.min.x, y0}, {r.max().x, y0 + h}, c, tex);
            break;
        }
        case FillMethod::Radial360:
            // A full turn covers the whole rect, which one quad does with two triangles instead of
            // a fan.
            if (amount >= 1.0f)
                addSimple(out, layout, q, c, tex);
            else
                addRadial(out, layout, q, origin, amount, clockwise, c, tex);
            break;
    }
}

}  // namespace ob::ui::detail
