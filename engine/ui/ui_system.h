#pragma once
// The UI's place in the frame: in step 1, right after input is latched, it routes the active input's
// touches and mouse (pointer 0) to the widgets; in the render step the renderer asks it for the draw
// list of every canvas. Without a renderer (headless) it still lays out and routes pointers, so tests
// and the autoplay bot press buttons the same way a player does.
//
//   ui::UiSystem ui(engine, renderer);   // renderer may be null (headless)
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_tree.h"

namespace ob {
class RenderSystem;
}

namespace ob::ui {

class UiSystem final : public EngineSystem, public UiDrawSource {
public:
    /// Joins the engine's frame, and the renderer's UI sources when one is given. Add it after the
    /// platform's event pump, so it routes the pointers of the events just read. Destroy it before the
    /// engine; the renderer may go first.
    explicit UiSystem(Engine& engine, RenderSystem* renderer = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;

    /// The most recently made UI system still alive, or nullptr.
    static UiSystem* current();

    /// The screen size for runs without a renderer, pixels; with a renderer, its screen size wins.
    void setScreenSize(glm::ivec2 size);

    /// The topmost widget at a screen point that catches pointers (its graphic's object), or nullptr.
    GameObject* widgetAt(glm::vec2 screen);
    /// The object whose handlers a pointer going down at `screen` would reach, or nullptr.
    GameObject* pointerTargetAt(glm::vec2 screen);

    // --- EngineSystem / UiDrawSource ---
    void platformEvents(Engine& engine) override;
    void buildUi(UiDrawList& out, glm::ivec2 screenPixels) override;

private:
    void refreshScreen();

    Engine& engine_;
    RenderSystem* renderer_ = nullptr;
    UiSystem* previous_ = nullptr;
    UiTree tree_;
    PointerRouter router_;
};

}  // namespace ob::ui
