#pragma once
// The player's input record: a movement vector and one flag per action, refreshed once a frame by the
// controller from the desktop devices (named axes and buttons, keys) or left as the touch rig wrote it.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/input/key_code.h"

class CameraController;

/// What an on-screen button drives.
enum class ButtonType {
    Run = 0,
    Crouch = 1,
    Jump = 2,
    Shoot = 3,
    Reload = 4,
    Ironsight = 5,
    Inventory = 6,
    PreviousWeapon = 7,
    NextWeapon = 8,
    ZoomIn = 9,
    ZoomOut = 10,
    throwableInput = 11,
};
inline constexpr int kButtonTypeCount = 12;

struct VantorFPSInputs {
    std::string Horizontal = "Horizontal";
    std::string Vertical = "Vertical";
    /// Read by the weapon handler, never by the record.
    std::string mouseScrollWheel = "Mouse ScrollWheel";
    float horizontal = 0.0f;
    float vertical = 0.0f;
    /// x strafe (right positive), y forward; length at most 1 after HandleInputs.
    glm::vec2 inputVector{0.0f};
    bool runInput = false;
    std::string jumpButton;
    ob::KeyCode jumpKey = ob::KeyCode::None;
    /// Latched: stays true until the controller consumes it on the ground.
    bool jumpInput = false;
    std::string crouchButton;
    ob::KeyCode crouchKey = ob::KeyCode::None;
    bool crouchInput = false;
    std::string runButton;
    ob::KeyCode runKey = ob::KeyCode::None;
    ob::KeyCode shootKey = ob::KeyCode::Mouse0;
    std::string shootButton;
    bool shootInput = false;
    std::string ironSightButton = "Ironsight";
    ob::KeyCode ironSightInputKey = ob::KeyCode::Mouse1;
    bool ironsightInput = false;
    std::string ReloadButton = "Reload";
    ob::KeyCode ReloadKey = ob::KeyCode::None;
    bool reloadInput = false;
    /// Also an axis name (the d-pad).
    std::string NextWeaponButton = "NextWeapon";
    ob::KeyCode NextWeaponKey = ob::KeyCode::None;
    bool nextWeaponInput = false;
    std::string PreviousWeaponButton = "PreviousWeapon";
    ob::KeyCode PreviousWeaponKey = ob::KeyCode::None;
    bool previousWeaponInput = false;
    ob::KeyCode InventoryKey = ob::KeyCode::None;
    std::string InventoryButton = "Inventory";
    bool inventoryInput = false;
    ob::KeyCode InteractionKey = ob::KeyCode::None;
    std::string InteractionButton = "Interaction";
    bool interactionInput = false;
    ob::KeyCode PauseKey = ob::KeyCode::None;
    std::string PauseButton = "Pause";
    bool pauseInput = false;
    ob::KeyCode ThrowItemKey = ob::KeyCode::None;
    std::string ThrowItemButton = "ThrowItem";
    bool throwItemInput = false;
    ob::KeyCode ZoomOutKey = ob::KeyCode::KeypadMinus;
    std::string ZoomOutButton;
    bool zoomOutInput = false;
    ob::KeyCode ZoomInKey = ob::KeyCode::KeypadPlus;
    std::string ZoomInButton;
    bool zoomInInput = false;
    /// True selects the touch source; set by the first real touch on the rig, never cleared in a level.
    bool usingMobileInputs = false;
    /// Set by the controller; used for the cursor toggle only.
    ob::Ref<CameraController> camController;

    /// Refreshes the record; the controller calls it once per frame before anything reads it.
    void HandleInputs();

    /// The field an on-screen button of this type writes.
    bool& fieldOf(ButtonType type);
    /// On-screen presses made with the mouse, by ButtonType: in desktop mode the devices would overwrite
    /// the fields every frame, so these are added to what the devices say. Hold types are cleared on
    /// release, toggle types flip on press.
    std::array<bool, kButtonTypeCount> rigPressed{};

    static void registerType();
};
