/*
 * Fills the player's input record once per frame from keys, named buttons, axes and the on-screen
 * rig. Outside touch mode the action fields are rebuilt from their keys or buttons, ORed with a
 * rigPressed flag where the rig has a control. In touch mode only the movement vector is taken
 * here, and the action fields stay as ButtonInput wrote them through fieldOf. Jump differs from
 * the rest: once set, it stays until the controller uses it.
 */
#include "game/player/vantor_fps_inputs.h"

#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "game/player/camera_controller.h"
#include "game/player/touch_controls.h"

namespace {

// The flag ButtonInput keeps: held down for a hold type, switched on for a toggle. The enum's
// value is the index, so rigPressed needs a slot for each ButtonType.
bool rig(const VantorFPSInputs& in, ButtonType type) { return in.rigPressed[static_cast<int>(type)]; }

}  // namespace

// A reference, so that ButtonInput can read, set and flip a field by its type.
bool& VantorFPSInputs::fieldOf(ButtonType type) {
    switch (type) {
        case ButtonType::Run:
            return runInput;
        case ButtonType::Crouch:
            return crouchInput;
        case ButtonType::Jump:
            return jumpInput;
        case ButtonType::Shoot:
            return shootInput;
        case ButtonType::Reload:
            return reloadInput;
        case ButtonType::Ironsight:
            return ironsightInput;
        case ButtonType::Inventory:
            return inventoryInput;
        case ButtonType::PreviousWeapon:
            return previousWeaponInput;
        case ButtonType::NextWeapon:
            return nextWeaponInput;
        case ButtonType::ZoomIn:
            return zoomInInput;
        case ButtonType::ZoomOut:
            return zoomOutInput;
        case ButtonType::throwableInput:
            return throwItemInput;
    }
    // Reached by a value with no case above; the reference has to name some field, so such a type
    // would act on throwItemInput.
    return throwItemInput;
}

void VantorFPSInputs::HandleInputs() {
    const ob::Input& input = ob::gameInput();
    const JoystickInput* stick = JoystickInput::Instance.get();
    const glm::vec2 stickVector =
        stick ? glm::vec2(stick->InputVector.x, stick->InputVector.z) : glm::vec2(0.0f);
    if (usingMobileInputs) {
        inputVector = stickVector;
    } else {
        horizontal = input.getAxis(Horizontal);
        vertical = input.getAxis(Vertical);
        inputVector = {horizontal, vertical};
        // The stick dragged with the mouse, on a desktop that shows the rig.
        if (stickVector != glm::vec2(0.0f)) inputVector = stickVector;
    }
    // Keeps diagonals from being faster: keys at (1, 1) have length 1.41 and become (0.71, 0.71).
    // Shorter vectors pass unchanged, so a half push moves at half speed.
    if (glm::dot(inputVector, inputVector) > 1.0f) inputVector = glm::normalize(inputVector);
    // In touch mode the fields below belong to ButtonInput and fireEnter; going on would rebuild
    // them and lose what fireEnter set.
    if (usingMobileInputs) return;

    // Held: the key when no button is named, else the named button.
    auto held = [&](const std::string& button, ob::KeyCode key) {
        return button.empty() ? input.getKey(key) : input.getButton(button);
    };
    // A key-down shows for one frame, but the controller jumps only when grounded, so a set
    // jumpInput is left alone until Jump clears it. While the mouse holds the rig's jump button it
    // is set again after each jump.
    if (!jumpInput)
        jumpInput = (jumpButton.empty() ? input.getKeyDown(jumpKey) : input.getButtonDown("Jump")) ||
                    rig(*this, ButtonType::Jump);
    // A run switched on from the rig goes on through its flag, even when the key is let go.
    runInput = held(runButton, runKey) || rig(*this, ButtonType::Run);
    crouchInput = held(crouchButton, crouchKey) || rig(*this, ButtonType::Crouch);
    ironsightInput = held(ironSightButton, ironSightInputKey) || rig(*this, ButtonType::Ironsight);
    shootInput = held(shootButton, shootKey) || rig(*this, ButtonType::Shoot);
    reloadInput = held(ReloadButton, ReloadKey) || rig(*this, ButtonType::Reload);
    nextWeaponInput = held(NextWeaponButton, NextWeaponKey) || rig(*this, ButtonType::NextWeapon);
    // previousWeaponInput still has last frame's value here. While it is set the next axis is not
    // read, so a switch to the previous weapon is not turned round by that axis.
    if (!nextWeaponInput && !previousWeaponInput) nextWeaponInput = input.getAxis(NextWeaponButton) != 0.0f;
    previousWeaponInput =
        held(PreviousWeaponButton, PreviousWeaponKey) || rig(*this, ButtonType::PreviousWeapon);
    // nextWeaponInput is this frame's by now, so when it is on the previous axis is not read.
    if (!previousWeaponInput && !nextWeaponInput)
        previousWeaponInput = input.getAxis(PreviousWeaponButton) != 0.0f;
    inventoryInput = held(InventoryButton, InventoryKey) || rig(*this, ButtonType::Inventory);
    // Has to follow inventoryInput: an open inventory passes false whatever wantsHiddenCursor
    // says.
    if (CameraController* cam = camController.get())
        cam->ToggleCursor(!inventoryInput && cam->wantsHiddenCursor());
    // Interaction and pause have no ButtonType, hence no rig flag.
    interactionInput = held(InteractionButton, InteractionKey);
    pauseInput = held(PauseButton, PauseKey);
    throwItemInput = held(ThrowItemButton, ThrowItemKey) || rig(*this, ButtonType::throwableInput);
    zoomOutInput = held(ZoomOutButton, ZoomOutKey) || rig(*this, ButtonType::ZoomOut);
    zoomInInput = held(ZoomInButton, ZoomInKey) || rig(*this, ButtonType::ZoomIn);
}

void VantorFPSInputs::registerType() {
    using R = VantorFPSInputs;
    // A new ButtonType has to be added here and in fieldOf; isToggle takes it for a hold type
    // unless it is listed there.
    ob::registerEnum<ButtonType>({{"Run", ButtonType::Run},
                                  {"Crouch", ButtonType::Crouch},
                                  {"Jump", ButtonType::Jump},
                                  {"Shoot", ButtonType::Shoot},
                                  {"Reload", ButtonType::Reload},
                                  {"Ironsight", ButtonType::Ironsight},
                                  {"Inventory", ButtonType::Inventory},
                                  {"PreviousWeapon", ButtonType::PreviousWeapon},
                                  {"NextWeapon", ButtonType::NextWeapon},
                                  {"ZoomIn", ButtonType::ZoomIn},
                                  {"ZoomOut", ButtonType::ZoomOut},
                                  {"throwableInput", ButtonType::throwableInput}});
    // Bindings only; runInput and its like and the rigPressed flags are run-time state.
    ob::registerRecord<R>("VantorFPSInputs")
        .field("Horizontal", &R::Horizontal)
        .field("Vertical", &R::Vertical)
        .field("mouseScrollWheel", &R::mouseScrollWheel)
        .field("jumpButton", &R::jumpButton)
        .field("jumpKey", &R::jumpKey)
        .field("crouchButton", &R::crouchButton)
        .field("crouchKey", &R::crouchKey)
        .field("runButton", &R::runButton)
        .field("runKey", &R::runKey)
        .field("shootKey", &R::shootKey)
        .field("shootButton", &R::shootButton)
        .field("ironSightButton", &R::ironSightButton)
        .field("ironSightInputKey", &R::ironSightInputKey)
        .field("ReloadButton", &R::ReloadButton)
        .field("ReloadKey", &R::ReloadKey)
        .field("NextWeaponButton", &R::NextWeaponButton)
        .field("NextWeaponKey", &R::NextWeaponKey)
        .field("PreviousWeaponButton", &R::PreviousWeaponButton)
        .field("PreviousWeaponKey", &R::PreviousWeaponKey)
        .field("InventoryKey", &R::InventoryKey)
        .field("InventoryButton", &R::InventoryButton)
        .field("InteractionKey", &R::InteractionKey)
        .field("InteractionButton", &R::InteractionButton)
        .field("PauseKey", &R::PauseKey)
        .field("PauseButton", &R::PauseButton)
        .field("ThrowItemKey", &R::ThrowItemKey)
        .field("ThrowItemButton", &R::ThrowItemButton)
        .field("ZoomOutKey", &R::ZoomOutKey)
        .field("ZoomOutButton", &R::ZoomOutButton)
        .field("ZoomInKey", &R::ZoomInKey)
        .field("ZoomInButton", &R::ZoomInButton);
}
