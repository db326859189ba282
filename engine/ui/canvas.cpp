#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/registry.h"

namespace ob::ui {
namespace {
glm::ivec2 gScreen{1280, 720};
SafeInsets gInsets;
}  // namespace

void setSafeInsets(const SafeInsets& insets) {
    gInsets = {std::max(insets.left, 0.0f), std::max(insets.top, 0.0f), std::max(insets.right, 0.0f),
               std::max(insets.bottom, 0.0f)};
}
SafeInsets safeInsets() { return gInsets; }

void setScreenPixels(glm::ivec2 size) { gScreen = glm::max(size, glm::ivec2(1)); }
glm::ivec2 screenPixels() { return gScreen; }

float canvasScale(glm::vec2 screen, glm::vec2 reference, float match) {
    reference = glm::max(reference, glm::vec2(1.0f));
    screen = glm::max(screen, glm::vec2(1.0f));
    // Blending the logarithms keeps a wide and a tall screen symmetric about the reference.
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * t);
}

float Canvas::scaleFactor() const {
    return canvasScale(glm::vec2(screenPixels()), referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const { return glm::vec2(screenPixels()) / scaleFactor(); }

RectLayout Canvas::rootLayout() const {
    // Canvas y runs up, so the bottom inset moves the origin and the top one only shortens the rect.
    const float scale = scaleFactor();
    RectLayout l;
    l.rect.min = glm::vec2(gInsets.left, gInsets.bottom) / scale;
    const glm::vec2 covered = glm::vec2(gInsets.left + gInsets.right, gInsets.top + gInsets.bottom) / scale;
    l.rect.size = glm::max(size() - covered, glm::vec2(0.0f));
    return l;
}

void Canvas::registerType() {
    registerComponent<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace ob::ui
