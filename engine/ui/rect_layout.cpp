/*
 * Carries points between a rectangle's own space, whose origin is the pivot, and canvas pixels.
 * Drawing maps the corners forwards through the matrix. Hit tests go backwards through its
 * inverse, so a turned rectangle is still tested as an upright one.
 */
#include "engine/ui/rect_layout.h"

#include <cmath>

namespace ob::ui {

bool RectLayout::toLocalPoint(glm::vec2 canvasPoint, glm::vec2& local) const {
    const float det = toCanvas[0][0] * toCanvas[1][1] - toCanvas[1][0] * toCanvas[0][1];
    // A scale of 0 on either axis makes the determinant 0 and leaves no inverse; contains() is
    // then false.
    if (std::fabs(det) < 1e-12f) return false;
    local = glm::vec2(glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f));
    return true;
}

bool RectLayout::contains(glm::vec2 canvasPoint) const {
    glm::vec2 local;
    return toLocalPoint(canvasPoint, local) && rect.contains(local);
}

void RectLayout::corners(glm::vec2 out[4]) const {
    const glm::vec2 a = rect.min, b = rect.max();
    out[0] = toCanvasPoint({a.x, a.y});
    out[1] = toCanvasPoint({b.x, a.y});
    out[2] = toCanvasPoint({b.x, b.y});
    out[3] = toCanvasPoint({a.x, b.y});
}

RectLayout RectLayout::scaled(float factor) const {
    RectLayout out = *this;
    // Multiplied on the left, the factor acts last and so scales the translation too.
    out.toCanvas = glm::mat3(glm::vec3(factor, 0, 0), glm::vec3(0, factor, 0), glm::vec3(0, 0, 1)) * toCanvas;
    return out;
}

glm::mat3 affine2d(glm::vec2 t, float rotationDeg, glm::vec2 s) {
    const float r = glm::radians(rotationDeg);
    const float c = std::cos(r), n = std::sin(r);
    // Columns: rotated and scaled x axis, y axis, then the translation.
    return glm::mat3(glm::vec3(c * s.x, n * s.x, 0.0f), glm::vec3(-n * s.y, c * s.y, 0.0f),
                     glm::vec3(t, 1.0f));
}

}  // namespace ob::ui
