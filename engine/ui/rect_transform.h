#pragma once
// Rect layout of a UI object inside its parent's rect: anchors (fractions of the parent), a pivot
// (fraction of its own rect), a position of the pivot relative to the anchors, a size added to the
// anchors' span, and a rotation and scale about the pivot. Canvas pixels, y up.
//
//   anchors together (min == max): a fixed-size rect pinned to that point of the parent;
//   anchors apart: the rect stretches with the parent, sizeDelta growing (or, negative, shrinking) it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_layout.h"

namespace ob::ui {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};  ///< fraction of the parent rect, 0..1 usually
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};             ///< fraction of this rect that stays at the position
    glm::vec2 anchoredPosition{0.0f};  ///< pivot relative to the anchors' reference point, canvas pixels
    glm::vec2 sizeDelta{100.0f};       ///< size minus the anchors' span, canvas pixels
    float rotation = 0.0f;             ///< degrees about the pivot, counter-clockwise
    glm::vec2 scale{1.0f};

    /// This rect placed inside a parent's layout.
    RectLayout layoutIn(const RectLayout& parent) const;
    /// Laid out now from its canvas down; a rect under no canvas is laid out on the bare screen.
    RectLayout layout() const;
    /// The local rect (relative to the pivot), canvas pixels.
    UiRect rect() const { return layout().rect; }

    /// Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
    void screenCorners(glm::vec2 out[4]) const;
    /// The rect's centre in screen pixels.
    glm::vec2 screenCenter() const;
    /// The point under a screen position, local to the rect (relative to the pivot, canvas pixels).
    /// False when the rect is degenerate (scale 0).
    bool screenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const;
    bool containsScreenPoint(glm::vec2 screen) const;

    static void registerType();
};

/// The topmost canvas above (or on) the object, or nullptr.
Canvas* rootCanvasOf(const GameObject& object);
/// The object's layout in its root canvas: its RectTransform placed in its parent's layout, or, without
/// one, the parent's layout whole. Without a canvas above, the chain is laid out on the bare screen
/// (1 canvas pixel per screen pixel).
RectLayout layoutOf(const GameObject& object);
/// Screen pixels per canvas pixel for the object (its root canvas' scale; 1 without a canvas).
float screenScaleOf(const GameObject& object);

}  // namespace ob::ui
