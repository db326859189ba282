/*
 * Turns pointer events into player input. Buttons write into the controller's VantorFPSInputs,
 * both the field and its rigPressed flag, while the joystick and the look area keep a vector for
 * others to read. HandleInputs takes the joystick's vector each frame; look movement is stamped
 * with its frame so that old movement reads as zero. A touch, unlike a mouse click, also puts the
 * record in touch mode, where HandleInputs leaves the button fields alone.
 */
#include "game/player/touch_controls.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "engine/ui/rect_transform.h"
#include "game/level/level_control.h"
#include "game/player/vantor_fps_controller.h"

ob::Ref<JoystickInput> JoystickInput::Instance;
ob::Ref<TouchCameraInput> TouchCameraInput::Instance;

namespace {

// Toggle types flip on the press and ignore the release; a type not listed here acts as a hold.
bool isToggle(ButtonType type) {
    switch (type) {
        case ButtonType::Run:
        case ButtonType::Crouch:
        case ButtonType::Ironsight:
        case ButtonType::Inventory:
            return true;
        default:
            return false;
    }
}

}  // namespace

void switchToTouchMode() {
    if (VantorFPSController* c = VantorFPSController::Instance.get()) c->Inputs.usingMobileInputs = true;
}

// --- ButtonInput ---

VantorFPSInputs* ButtonInput::inputs() {
    // Looks again while the ref is empty, so a button that started before the controller existed
    // still finds it.
    if (!_Inputs) _Inputs = VantorFPSController::Instance;
    return _Inputs ? &_Inputs->Inputs : nullptr;
}

void ButtonInput::onStart() {
    _Inputs = VantorFPSController::Instance;
    buttonImage = gameObject().getComponent<ob::ui::Image>();
    SpriteChange(false);
}

void ButtonInput::onPointerDown(const ob::ui::PointerEvent& e) {
    if (!e.mouse) switchToTouchMode();
    GetButton(true);
    GetButtonDown();
}

void ButtonInput::onPointerUp(const ob::ui::PointerEvent&) { GetButton(false); }

void ButtonInput::GetButton(bool inputState) {
    if (isToggle(_ButtonType)) return;
    VantorFPSInputs* in = inputs();
    if (!in) return;
    in->fieldOf(_ButtonType) = inputState;
    // With keys in use HandleInputs rebuilds the field every frame, so the press must also stand
    // in rigPressed, which it ORs in.
    in->rigPressed[static_cast<int>(_ButtonType)] = inputState;
    SpriteChange(inputState);
}

void ButtonInput::GetButtonDown() {
    if (!isToggle(_ButtonType)) return;
    VantorFPSInputs* in = inputs();
    if (!in) return;
    const bool on = !in->fieldOf(_ButtonType);
    in->fieldOf(_ButtonType) = on;
    in->rigPressed[static_cast<int>(_ButtonType)] = on;
    SpriteChange(on);
}

void ButtonInput::SpriteChange(bool inputState) {
    if (ob::ui::Image* image = buttonImage.get()) image->color = {1.0f, 1.0f, 1.0f, inputState ? 1.0f : 0.5f};
}

// --- JoystickInput ---

void JoystickInput::onCreate() {
    Instance = this;
    JoystickBackgroundImage = gameObject().getComponent<ob::ui::Image>();
    if (ob::Transform* knob = transform().find("Knob"))
        KnobImage = knob->gameObject().getComponent<ob::ui::Image>();
}

void JoystickInput::onPointerDown(const ob::ui::PointerEvent& e) {
    if (!e.mouse) switchToTouchMode();
    follow(e.position);
}

void JoystickInput::onDrag(const ob::ui::PointerEvent& e) { follow(e.position); }

void JoystickInput::onPointerUp(const ob::ui::PointerEvent&) {
    // HandleInputs reads this vector every frame; without the reset the player would walk on after
    // the finger lifts.
    InputVector = glm::vec3(0.0f);
    if (ob::ui::Image* knob = KnobImage.get())
        if (auto* rect = knob->gameObject().getComponent<ob::ui::RectTransform>())
            rect->anchoredPosition = {0, 0};
}

void JoystickInput::follow(glm::vec2 screen) {
    auto* background = gameObject().getComponent<ob::ui::RectTransform>();
    glm::vec2 local;
    if (!background || !background->screenPointToLocalPoint(screen, local)) return;
    const glm::vec2 size = background->rect().size;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const glm::vec2 p = local / size;
    // Maps the point to -1..1 on each axis for a pivot of 0 or 1. With pivot 0, size 200 and local
    // x 150, p.x is 0.75 and v.x is 0.5; with pivot 1 the same spot is local -50, p.x is -0.25 and
    // v.x again 0.5.
    glm::vec3 v(2.0f * p.x + (background->pivot.x == 1.0f ? 1.0f : -1.0f), 0.0f,
                2.0f * p.y + (background->pivot.y == 1.0f ? 1.0f : -1.0f));
    // Past the unit circle only the direction is kept; inside it a half push stays a half push.
    if (glm::length(v) > 1.0f) v = glm::normalize(v);
    InputVector = v;
    if (ob::ui::Image* knob = KnobImage.get())
        if (auto* rect = knob->gameObject().getComponent<ob::ui::RectTransform>())
            rect->anchoredPosition = {v.x * size.x / KnobRestriction, v.z * size.y / KnobRestriction};
}

// --- TouchCameraInput ---

void TouchCameraInput::onCreate() { Instance = this; }

void TouchCameraInput::onPointerDown(const ob::ui::PointerEvent& e) {
    if (!e.mouse) switchToTouchMode();
}

void TouchCameraInput::onDrag(const ob::ui::PointerEvent& e) {
    if (e.mouse) return;  // the mouse looks through its axes
    // Pointer events arrive at the very start of a frame, before its counter moves on.
    const long now = ob::Engine::current().time().frameCount + 1;
    // The first event of a frame clears the old sum and later ones add to it, so several moves in
    // one frame add up. With the counter at 41 the stamp is 42, and lookThisFrame returns the sum
    // only while the counter reads 42.
    if (frame_ != now) InputVector = glm::vec3(0.0f);
    frame_ = now;
    // Tested after the stamp and reset, so movement made while paused is dropped, not kept for
    // later.
    if (LevelControl::GameStatusPause) return;
    InputVector += glm::vec3(e.delta.y, e.delta.x, 0.0f);
}

glm::vec3 TouchCameraInput::lookThisFrame() const {
    if (LevelControl::GameStatusPause) return glm::vec3(0.0f);
    return frame_ == ob::Engine::current().time().frameCount ? InputVector : glm::vec3(0.0f);
}

// --- CheckMobileControls ---

void CheckMobileControls::onCreate() {
    if (ob::GameObject* rig = mobileControlsObj.get()) rig->setActive(true);
}

void ButtonInput::registerType() {
    // buttonImage is not registered, since onStart looks it up.
    ob::registerComponent<ButtonInput>("ButtonInput")
        .field("_ButtonType", &ButtonInput::_ButtonType)
        .operation("SpriteChange", &ButtonInput::SpriteChange);
}

void JoystickInput::registerType() {
    ob::registerComponent<JoystickInput>("JoystickInput")
        .field("KnobRestriction", &JoystickInput::KnobRestriction);
}

void TouchCameraInput::registerType() { ob::registerComponent<TouchCameraInput>("TouchCameraInput"); }

void CheckMobileControls::registerType() {
    ob::registerComponent<CheckMobileControls>("CheckMobileControls")
        .field("mobileControlsObj", &CheckMobileControls::mobileControlsObj);
}
