#pragma once
// Gamepad buttons and axes by the names assets/input.yaml uses (those of SDL's game controller
// database, so any pad it knows maps the same way).
#include <string_view>

namespace ob {

// clang-format off
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
// clang-format on
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::DpadRight) + 1;
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::RightTrigger) + 1;

/// "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
/// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright". False, out untouched, for anything else.
bool parseGamepadButton(std::string_view name, GamepadButton& out);
/// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
bool parseGamepadAxis(std::string_view name, GamepadAxis& out);
const char* gamepadButtonName(GamepadButton button);
const char* gamepadAxisName(GamepadAxis axis);

}  // namespace ob
