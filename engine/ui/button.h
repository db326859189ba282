#pragma once
// A push button: tints while pressed, and runs its bound response when a pointer that went down on it
// goes up over it.
#include "engine/reflect/action.h"
#include "engine/ui/selectable.h"

namespace ob::ui {

class Button : public Selectable {
public:
    /// Bound in scene data: runs on a click while interactable.
    Response onClick;
    /// Bound in scene data: run when a pointer goes down on / up from the button while interactable.
    Response onPress;
    Response onRelease;

    /// Runs onClick as a click would (for code and tests); nothing when not interactable.
    void press();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

    static void registerType();
};

}  // namespace ob::ui
