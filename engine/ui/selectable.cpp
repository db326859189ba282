/*
 * Keeps the pressed and hovered state of a control from its pointer events and turns it into a
 * tint on a graphic. The events only record state; the colour is chosen when updateTint() runs.
 * Interactability is looked up afresh at each query, so a change in a group above takes effect
 * without an event.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_group.h"

namespace ob::ui {

void Selectable::registerType() {
    registerBase<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

bool Selectable::isInteractable() const { return interactable && groupStateOf(gameObject()).interactable; }

// Counted per pointer, so lifting one finger leaves the control pressed while another holds it.
void Selectable::onPointerDown(const PointerEvent&) { ++pressed_; }

void Selectable::onPointerUp(const PointerEvent&) {
    // An up can arrive after enabling or disabling has reset the count; going below zero would
    // hide the next press.
    if (pressed_ > 0) --pressed_;
}

void Selectable::onPointerEnter(const PointerEvent&) { hovered_ = true; }

void Selectable::onPointerExit(const PointerEvent&) { hovered_ = false; }

void Selectable::onEnable() {
    pressed_ = 0;
    hovered_ = false;
}
void Selectable::onDisable() {
    pressed_ = 0;
    hovered_ = false;
}

Graphic* Selectable::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

void Selectable::updateTint() {
    Graphic* g = tintTarget();
    if (!g) return;
    // The order sets the priority: disabled, then pressed, then hovered.
    g->setTint(!isInteractable() ? disabledColor
               : isPressed()     ? pressedColor
               : isHovered()     ? highlightedColor
                                 : normalColor);
}

}  // namespace ob::ui
