#pragma once
// Shared part of the controls (button, slider, toggle): the interactable flag, a tint per state on a
// target graphic, and the pressed and hovered states.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace ob::ui {

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    /// Tinted by state; empty: the first graphic on this object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.9f, 0.9f, 0.9f, 1.0f};  ///< while the mouse is over it (desktop feedback)
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// interactable, and no UI group above says otherwise.
    bool isInteractable() const;
    /// A pointer is down on it (and it is interactable).
    bool isPressed() const { return pressed_ > 0 && isInteractable(); }
    /// The mouse is over it (and it is interactable).
    bool isHovered() const { return hovered_ && isInteractable(); }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override;
    void onPointerExit(const PointerEvent&) override;
    void onEnable() override;
    void onDisable() override;
    /// Applies the state's tint; the UI system calls it before drawing.
    void updateTint();

    /// The interactable flag and the state tints, shared by every control.
    static void registerType();

protected:
    Graphic* tintTarget() const;

private:
    int pressed_ = 0;  // pointers down on it
    bool hovered_ = false;
};

}  // namespace ob::ui
