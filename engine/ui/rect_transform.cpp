/*
 * Works out where a UI object lies by walking its parents up to the outermost canvas and then
 * placing each rect inside the one above it. Layouts are in canvas pixels; the screen functions
 * convert with the root canvas' scale factor. Nothing is cached, so each query repeats the walk
 * and sees the current anchors and parents.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas.h"

namespace ob::ui {

RectLayout RectTransform::layoutIn(const RectLayout& parent) const {
    const glm::vec2 pmin = parent.rect.min, psize = parent.rect.size;
    // Across a parent from -100 to 100, anchors 0.25 and 0.75 fall at -50 and 50; a sizeDelta of
    // 20 then makes the rect 120 wide.
    const glm::vec2 aMin = pmin + psize * anchorMin, aMax = pmin + psize * anchorMax;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    RectLayout out;
    // Puts the pivot at the local origin, so the rotation and scale below act about it.
    out.rect.min = -size * pivot;
    out.rect.size = size;
    out.toCanvas = parent.toCanvas * affine2d(pivotAt, rotation, scale);
    return out;
}

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // The walk goes on past the first canvas found, so with nested canvases the outermost wins.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

RectLayout layoutOf(const GameObject& object) {
    // Chain from the object up to (not including) the root canvas, then applied top-down.
    const Canvas* canvas = rootCanvasOf(object);
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (canvas && &go == &canvas->gameObject()) break;
        chain.push_back(&go);
    }
    RectLayout layout;
    if (canvas) {
        layout = canvas->rootLayout();
    } else {
        layout.rect.size = glm::vec2(screenPixels());
    }
    // The chain was gathered from the child upwards, so it is read in reverse. An object without a
    // RectTransform passes its parent's layout on unchanged.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const auto* rt = (*it)->getComponent<RectTransform>()) layout = rt->layoutIn(layout);
    return layout;
}

float screenScaleOf(const GameObject& object) {
    const Canvas* canvas = rootCanvasOf(object);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

RectLayout RectTransform::layout() const { return layoutOf(gameObject()); }

void RectTransform::screenCorners(glm::vec2 out[4]) const {
    layout().scaled(screenScaleOf(gameObject())).corners(out);
}

glm::vec2 RectTransform::screenCenter() const {
    return layout().canvasCenter() * screenScaleOf(gameObject());
}

bool RectTransform::screenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const {
    // The layout is in canvas pixels: at a scale factor of 2, screen x 300 is looked up as 150.
    return layout().toLocalPoint(screen / screenScaleOf(gameObject()), local);
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    return layout().contains(screen / screenScaleOf(gameObject()));
}

void RectTransform::registerType() {
    registerComponent<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("rotation", &RectTransform::rotation)
        .field("scale", &RectTransform::scale);
}

}  // namespace ob::ui
