#pragma once
// The root of a UI tree: a canvas scaled from a reference resolution to the screen. Every widget below
// it is laid out in canvas pixels; canvas pixels × scaleFactor() = screen pixels.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_layout.h"

namespace ob::ui {

class Canvas : public Component {
public:
    /// The resolution the screens are designed for, pixels (landscape). Each component >= 1.
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales with the width, 1 with the height, values between blend the two (logarithmically).
    float matchWidthOrHeight = 0.5f;
    /// Canvases draw in increasing order (ties: creation order); later ones cover earlier ones.
    int sortingOrder = 0;

    /// Screen pixels per canvas pixel for the current screen.
    float scaleFactor() const;
    /// The canvas in canvas pixels: the screen divided by scaleFactor().
    glm::vec2 size() const;
    /// The canvas as a layout, identity map: from (0, 0) to size(), less the safe insets (scaled to canvas
    /// pixels).
    RectLayout rootLayout() const;

    static void registerType();
};

/// Screen pixels per canvas pixel for a screen, reference resolution and match blend (clamped to 0..1).
float canvasScale(glm::vec2 screenPixels, glm::vec2 referenceResolution, float matchWidthOrHeight);

/// The screen's edges that something covers (a phone's display cut-out, its system bars), pixels. The
/// UI is laid out inside what is left; the canvas scale still follows the whole screen.
struct SafeInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

/// Sets the insets every canvas lays out inside (negative values count as 0; insets wider than the
/// screen leave an empty canvas). Zero until set.
void setSafeInsets(const SafeInsets& insets);
SafeInsets safeInsets();

/// The size of the screen every canvas covers, pixels. The UI system keeps it current (from the
/// renderer, or as set for headless runs); 1280 × 720 until then. Each component is at least 1.
void setScreenPixels(glm::ivec2 size);
glm::ivec2 screenPixels();

}  // namespace ob::ui
