/*
 * Connects the widget tree to the engine's frame and to the renderer. Pointer routing, point
 * queries and drawing all begin by setting the screen size and rebuilding the shared tree, in that
 * order, so they work on current layouts rather than on those of an earlier call.
 */
#include "engine/ui/ui_system.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace ob::ui {
namespace {
UiSystem* gCurrent = nullptr;
}

UiSystem::UiSystem(Engine& engine, RenderSystem* renderer) : engine_(engine), renderer_(renderer) {
    engine_.addSystem(this);
    if (renderer_) renderer_->addUiSource(this);
    previous_ = gCurrent;
    gCurrent = this;
}

UiSystem::~UiSystem() {
    router_.releaseAll();
    // The renderer may have gone first (the window closed); only a live one is told.
    if (renderer_ && RenderSystem::current() == renderer_) renderer_->removeUiSource(this);
    engine_.removeSystem(this);
    if (gCurrent == this) gCurrent = previous_;
}

UiSystem* UiSystem::current() { return gCurrent; }

void UiSystem::setScreenSize(glm::ivec2 size) { setScreenPixels(size); }

void UiSystem::refreshScreen() {
    // Without a live renderer the size set last stays in force.
    if (renderer_ && RenderSystem::current() == renderer_) setScreenPixels(renderer_->screenSize());
}

GameObject* UiSystem::widgetAt(glm::vec2 screen) {
    refreshScreen();
    tree_.build(engine_);
    const UiNode* hit = tree_.hit(screen);
    return hit ? &hit->graphic->gameObject() : nullptr;
}

GameObject* UiSystem::pointerTargetAt(glm::vec2 screen) {
    refreshScreen();
    tree_.build(engine_);
    return PointerRouter::handlerAt(tree_, screen);
}

void UiSystem::platformEvents(Engine& engine) {
    refreshScreen();
    tree_.build(engine);
    router_.route(InputSystem::of(engine).active(), tree_);
}

void UiSystem::buildUi(UiDrawList& out, glm::ivec2 screen) {
    setScreenPixels(screen);
    tree_.build(engine_);
    // Tints are updated before the drawing loop so that widgets draw with this frame's colours.
    for (Selectable* s : tree_.selectables) s->updateTint();

    // One canvas size for the whole list: the first canvas' (others are rescaled into it).
    const float base = tree_.nodes.empty() ? 1.0f : tree_.nodes.front().scale;
    out.canvasSize = glm::vec2(screenPixels()) / base;
    bool sceneLayer = true;  // only scene-resolution widgets so far
    for (const UiNode& n : tree_.nodes) {
        // On a 1920x1080 screen with base 1.5 the list is 1280x720, and a node of a canvas at
        // scale 3 has its layout scaled by 2.
        DrawState state{n.scale == base ? n.layout : n.layout.scaled(n.scale / base), n.group.alpha, base};
        if (state.alpha <= 0.0f) continue;
        // The layer is closed once per list, at the first visible widget not at scene resolution,
        // or after the loop if there is none. Fully transparent widgets are skipped earlier and do
        // not close it.
        if (sceneLayer && !n.graphic->sceneResolution) {
            out.endSceneLayer();
            sceneLayer = false;
        }
        // One failing widget must not stop the rest from being drawn; quads it had already added
        // stay in the list.
        try {
            n.graphic->populate(out, state);
        } catch (const std::exception& e) {
            log::error("UI: drawing ", n.graphic->typeName(), " of \"", n.graphic->gameObject().name(),
                       "\" failed: ", e.what());
        }
    }
    if (sceneLayer) out.endSceneLayer();
    // Comes after the loop because drawing text can add glyphs to the atlas.
    FontLibrary::instance().atlas().flush();
}

}  // namespace ob::ui
