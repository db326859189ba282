#pragma once
// Plain 2D layout values: a rectangle and where a laid-out rectangle sits on its canvas. Canvas pixels,
// origin at the bottom-left, y up, like pointer positions.
#include <glm/glm.hpp>

namespace ob::ui {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    /// Edges included; a rect of negative size contains nothing.
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// A laid-out rectangle: its local rect (relative to its pivot, before rotation and scale) and the 2D
/// affine map from that local space to canvas pixels.
struct RectLayout {
    UiRect rect;
    glm::mat3 toCanvas{1.0f};

    /// A local point (relative to the pivot) in canvas pixels.
    glm::vec2 toCanvasPoint(glm::vec2 local) const { return glm::vec2(toCanvas * glm::vec3(local, 1.0f)); }
    /// The local point under a canvas point; false (out untouched) when the map is degenerate (scale 0).
    bool toLocalPoint(glm::vec2 canvasPoint, glm::vec2& local) const;
    /// True when the canvas point falls inside the rect (rotation and scale included).
    bool contains(glm::vec2 canvasPoint) const;
    /// Corners in canvas pixels: bottom-left, bottom-right, top-right, top-left.
    void corners(glm::vec2 out[4]) const;
    glm::vec2 canvasCenter() const { return toCanvasPoint(rect.center()); }
    /// The same layout with its canvas pixels multiplied by `factor` (canvas → screen pixels).
    RectLayout scaled(float factor) const;
};

/// Translation, rotation (degrees, counter-clockwise) and scale as a 2D affine matrix, applied scale first.
glm::mat3 affine2d(glm::vec2 translation, float rotationDeg, glm::vec2 scale);

}  // namespace ob::ui
