#pragma once
// Pointer events of the UI. A component that wants them (a button, a slider, the game's joystick)
// derives from PointerHandler as well as Component; the UI system sends each pointer's events to the
// handlers on the object it went down on (the topmost widget under it, or its nearest parent with a
// handler), until it goes up.
#include <glm/glm.hpp>

namespace ob::ui {

struct PointerEvent {
    int pointerId = 0;              ///< the touch's finger id; 0 for the mouse
    glm::vec2 position{0.0f};       ///< screen pixels, origin at the bottom-left, y up
    glm::vec2 delta{0.0f};          ///< movement since the previous event of this pointer, pixels
    glm::vec2 pressPosition{0.0f};  ///< where it went down, screen pixels
    bool mouse = false;             ///< the mouse rather than a touch
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The pointer went down on this object.
    virtual void onPointerDown(const PointerEvent&) {}
    /// The pointer that went down here went up (anywhere).
    virtual void onPointerUp(const PointerEvent&) {}
    /// The pointer that went down here moved (anywhere).
    virtual void onDrag(const PointerEvent&) {}
    /// The pointer went up over the object it went down on; after onPointerUp.
    virtual void onPointerClick(const PointerEvent&) {}
    /// The mouse came over the object / left it (hover; touches never hover).
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
};

}  // namespace ob::ui
