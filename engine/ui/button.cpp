/*
 * Fires the button's three responses from pointer events, leaving the pressed state to Selectable;
 * a click and the "Press" operation both end in press().
 */
#include "engine/ui/button.h"

#include "engine/reflect/registry.h"

namespace ob::ui {

void Button::press() {
    if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Button::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) onPress.invoke();
}

void Button::onPointerUp(const PointerEvent& e) {
    // Read before the base handler runs, since that may clear the pressed state.
    const bool wasPressed = isPressed();
    Selectable::onPointerUp(e);
    if (wasPressed) onRelease.invoke();
}

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::registerType() {
    registerComponent<Button>("Button")
        .base<Selectable>()
        .field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .operation("Press", &Button::press);
}

}  // namespace ob::ui
