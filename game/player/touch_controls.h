#pragma once
// The on-screen control rig: buttons that write the input record, the movement joystick, the touch-look
// reader and the switch that shows the rig. A real touch on any of them puts the record in touch mode;
// a mouse click presses the same control without that, so the keyboard keeps working.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "game/player/vantor_fps_inputs.h"

class VantorFPSController;

/// Puts the controller's record in touch mode for the rest of the level; no controller: nothing.
void switchToTouchMode();

class ButtonInput : public ob::Component, public ob::ui::PointerHandler {
public:
    ButtonType _ButtonType = ButtonType::Shoot;
    /// Taken from the button's own object when it starts.
    ob::Ref<ob::ui::Image> buttonImage;

    /// Takes the controller's record and the image; the button starts at alpha 0.5.
    void onStart() override;
    void onPointerDown(const ob::ui::PointerEvent& e) override;
    void onPointerUp(const ob::ui::PointerEvent& e) override;
    /// Hold types: the input := inputState. Repaints.
    void GetButton(bool inputState);
    /// Toggle types: the input flips. Repaints.
    void GetButtonDown();
    /// White at alpha 1 when on, 0.5 when off.
    void SpriteChange(bool inputState);

    static void registerType();

private:
    VantorFPSInputs* inputs();
    ob::Ref<VantorFPSController> _Inputs;  // the record's owner; the record is its Inputs
};

class JoystickInput : public ob::Component, public ob::ui::PointerHandler {
public:
    /// The newest joystick, set when one is created.
    static ob::Ref<JoystickInput> Instance;
    /// Divides the background size to give the knob's travel.
    float KnobRestriction = 2.0f;
    ob::Ref<ob::ui::Image> JoystickBackgroundImage;
    /// The image of the child named "Knob".
    ob::Ref<ob::ui::Image> KnobImage;
    /// x strafe, z forward, y 0; length at most 1.
    glm::vec3 InputVector{0.0f};

    void onCreate() override;
    void onPointerDown(const ob::ui::PointerEvent& e) override;
    void onDrag(const ob::ui::PointerEvent& e) override;
    void onPointerUp(const ob::ui::PointerEvent& e) override;

    static void registerType();

private:
    void follow(glm::vec2 screen);
};

/// On the look area: the movement this frame of the fingers that went down on it (and on no control).
class TouchCameraInput : public ob::Component, public ob::ui::PointerHandler {
public:
    static ob::Ref<TouchCameraInput> Instance;
    /// x = this frame's vertical finger movement, y = its horizontal movement, pixels. Read it through
    /// lookThisFrame(): it holds last frame's value until a finger moves.
    glm::vec3 InputVector{0.0f};

    void onCreate() override;
    void onPointerDown(const ob::ui::PointerEvent& e) override;
    void onDrag(const ob::ui::PointerEvent& e) override;
    /// This frame's InputVector; zero when no finger moved this frame or the game is paused.
    glm::vec3 lookThisFrame() const;

    static void registerType();

private:
    long frame_ = -1;  // the frame InputVector belongs to
};

class CheckMobileControls : public ob::Component {
public:
    ob::Ref<ob::GameObject> mobileControlsObj;
    /// Shows the rig: it is shown on every platform (mouse clicks press its buttons too).
    void onCreate() override;
    static void registerType();
};
