#pragma once
// One frame's view of the UI: every visible widget under the active canvases, laid out, back to front.
// Rebuilt for pointer routing and again for drawing, so both see the layout of that moment.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace ob::ui {

struct UiNode {
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    RectLayout layout;  ///< in its canvas' pixels
    GroupState group;
    float scale = 1.0f;  ///< its canvas' screen pixels per canvas pixel
};

struct UiTree {
    std::vector<UiNode> nodes;             ///< draw order: later nodes cover earlier ones
    std::vector<Selectable*> selectables;  ///< active, enabled controls under the canvases

    /// Canvases by sortingOrder (ties: creation order), each tree depth-first, parents first.
    void build(const Engine& engine);
    /// The topmost widget at a screen point that catches pointers, or nullptr.
    const UiNode* hit(glm::vec2 screen) const;

private:
    std::vector<Canvas*> roots_;  // kept between builds: a frame's builds allocate nothing
};

}  // namespace ob::ui
